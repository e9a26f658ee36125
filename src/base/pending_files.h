#pragma once
// Files that are still being written into a directory while the program
// already runs: a packed browser shows its window once the files the window
// needs are unpacked and writes the rest meanwhile. Every place that turns a
// project name into a file (ResolveProjectPath, the web engine's requests
// for local files) asks AwaitPendingFile first, so that a page, a sound, a
// picture or a program that comes late is waited for instead of being
// reported missing.
//
// Names are compared ignoring case, as project names are matched on disk.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kib {

class PendingFiles {
 public:
  // `directory`: absolute; the files and folders below are named relative to it.
  explicit PendingFiles(std::string directory);
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  const std::string& directory() const { return directory_; }

  // A file that will be written ("Additional/pages/a.htm").
  void Expect(std::string_view relative);
  // A folder whose contents are not known yet (an archive that unpacks into
  // it): everything below it counts as pending until Finish.
  void ExpectFolder(std::string_view relative);
  // The file is complete (absolute path, or relative to the directory).
  void Written(std::string_view path);
  // Nothing more will be written: all went well (empty `error`) or the
  // writing stopped on `error`. Wakes every waiter.
  void Finish(std::string error = {});

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // The error Finish was given; empty while running or after success.
  std::string error() const;

  // True when the file at `path` (absolute) is still to be written.
  bool IsPending(std::string_view path) const;
  // Blocks while the file at `path` (absolute) is still to be written, at
  // most `limit`. Returns whether it had to wait.
  bool Await(std::string_view path, std::chrono::milliseconds limit);
  // Blocks until Finish, at most `limit`; true when finished.
  bool AwaitFinished(std::chrono::milliseconds limit);

  // The writer waits until the program's start has settled before it
  // begins, so that writing the rest does not slow the start down: Open
  // says it may begin (the first page is loaded), and so does a look-up
  // that has to wait for a file (Await). AwaitOpen blocks until then (or
  // Finish), at most `limit`; true once open.
  void Open();
  bool AwaitOpen(std::chrono::milliseconds limit);

  // The process's files in progress (one packed project at a time), or
  // none. Each loaded module of the program keeps its own, so the one that
  // started the writing hands it on to the others.
  static PendingFiles* Current();
  static void SetCurrent(PendingFiles* pending);

 private:
  std::optional<std::string> KeyOf(std::string_view path) const;
  bool PendingLocked(const std::string& key) const;
  // Marks the writing free to begin and wakes the writer; mutex_ held.
  void OpenLocked();

  std::string directory_;  // ends in "/"
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_set<std::string> files_;  // folded relative names
  std::vector<std::string> folders_;       // folded, each ending in "/"
  std::string error_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> open_{false};
};

// How long a look-up waits for a late file before it takes it as missing.
inline constexpr std::chrono::milliseconds kPendingFileWait{30000};

// Waits (bounded) for the file at `path` when the current PendingFiles still
// expects it; returns whether it waited. Costs one atomic load when no
// unpack is in progress.
bool AwaitPendingFile(std::string_view path);

}  // namespace kib
