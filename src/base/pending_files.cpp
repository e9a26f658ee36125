/*
 * Tracks which files below one directory are still being written, so that look-ups can block until
 * a file arrives instead of reporting it missing. Each path is normalised and turned into a
 * case-folded key relative to the directory. Expect and ExpectFolder add keys, Written removes a
 * file key, and Finish clears everything and marks the set finished. All waiters share one mutex
 * and one condition variable, so every change notifies all of them and each re-checks its own
 * condition. A process-wide atomic pointer names the current instance, which AwaitPendingFile
 * consults.
 */
#include "base/pending_files.h"

#include <filesystem>

#include "base/folded_index.h"

namespace kib {

namespace {

std::atomic<PendingFiles*> g_current{nullptr};

std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

std::string Normal(std::string_view path) {
  return std::filesystem::path(std::string(path)).lexically_normal().string();
}

}  // namespace

PendingFiles::PendingFiles(std::string directory) : directory_(WithSlash(Normal(directory))) {}

std::optional<std::string> PendingFiles::KeyOf(std::string_view path) const {
  std::string normal = Normal(path);
  if (normal.empty()) return std::nullopt;
  // A relative path is joined to the directory before the prefix test, so "a/../b.htm" becomes the
  // directory plus "b.htm"; a path outside the directory, or the directory itself, gives no key.
  if (normal[0] != '/') normal = Normal(directory_ + normal);
  if (normal.size() <= directory_.size() || normal.compare(0, directory_.size(), directory_) != 0) {
    return std::nullopt;
  }
  return FoldedKey(std::string_view(normal).substr(directory_.size()));
}

void PendingFiles::Expect(std::string_view relative) {
  if (const auto key = KeyOf(relative)) {
    const std::lock_guard lock(mutex_);
    files_.insert(*key);
  }
}

void PendingFiles::ExpectFolder(std::string_view relative) {
  if (const auto key = KeyOf(relative)) {
    const std::lock_guard lock(mutex_);
    folders_.push_back(WithSlash(*key));
  }
}

void PendingFiles::Written(std::string_view path) {
  if (const auto key = KeyOf(path)) {
    {
      const std::lock_guard lock(mutex_);
      // An unexpected or already written file wakes nobody.
      if (files_.erase(*key) == 0) return;
    }
    changed_.notify_all();
  }
}

void PendingFiles::Finish(std::string error) {
  {
    const std::lock_guard lock(mutex_);
    error_ = std::move(error);
    files_.clear();
    folders_.clear();
    // Set under the mutex, so a waiter that checks finished() while holding the lock cannot miss
    // the wake-up that follows.
    finished_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

std::string PendingFiles::error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

bool PendingFiles::PendingLocked(const std::string& key) const {
  if (files_.count(key) != 0) return true;
  for (const std::string& folder : folders_) {
    // Folder keys end in "/", so the folder "pics/" does not claim "pictures/x".
    if (key.compare(0, folder.size(), folder) == 0) return true;
  }
  return false;
}

bool PendingFiles::IsPending(std::string_view path) const {
  if (finished()) return false;
  const auto key = KeyOf(path);
  if (!key) return false;
  const std::lock_guard lock(mutex_);
  return PendingLocked(*key);
}

bool PendingFiles::Await(std::string_view path, std::chrono::milliseconds limit) {
  if (finished()) return false;
  const auto key = KeyOf(path);
  if (!key) return false;
  std::unique_lock lock(mutex_);
  if (!PendingLocked(*key)) return false;
  // Wanted now: the writer waits no longer.
  OpenLocked();
  // Returns true even when the limit runs out with the file still pending.
  changed_.wait_for(lock, limit, [&] { return !PendingLocked(*key); });
  return true;
}

void PendingFiles::Open() {
  if (open_.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(mutex_);
  OpenLocked();
}

void PendingFiles::OpenLocked() {
  if (open_.load(std::memory_order_relaxed)) return;
  open_.store(true, std::memory_order_release);
  changed_.notify_all();
}

bool PendingFiles::AwaitOpen(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A wake by Finish without Open returns false.
  return changed_.wait_for(lock, limit, [&] { return open_.load(std::memory_order_relaxed) || finished(); }) &&
         open_.load(std::memory_order_relaxed);
}

bool PendingFiles::AwaitFinished(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return finished(); });
}

PendingFiles* PendingFiles::Current() { return g_current.load(std::memory_order_acquire); }

void PendingFiles::SetCurrent(PendingFiles* pending) { g_current.store(pending, std::memory_order_release); }

bool AwaitPendingFile(std::string_view path) {
  PendingFiles* pending = PendingFiles::Current();
  if (pending == nullptr || pending->finished()) return false;
  return pending->Await(path, kPendingFileWait);
}

}  // namespace kib
