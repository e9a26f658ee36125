#include "graphics/picture_prefetch.h"

#include <atomic>
#include <utility>

#include "base/pending_files.h"
#include "base/project_path.h"
#include "graphics/picture_error.h"
#include "graphics/picture_file_decoder.h"
#include "graphics/project_file_finder.h"

namespace kib {

namespace {

std::atomic<PicturePrefetch*> running{nullptr};

// The name's file below the data directory, for asking an unpack that is
// still writing whether it has written it yet; nothing for a name that may
// lead out of that directory (absolute, with a drive, through "..").
std::optional<std::string> PathBelow(const std::string& data_dir, const std::string& name) {
  const std::string normalized = NormalizeSeparators(name);
  if (normalized.empty() || normalized[0] == '/' || normalized.find("..") != std::string::npos) return std::nullopt;
  return data_dir + (!data_dir.empty() && data_dir.back() != '/' ? "/" : "") + normalized;
}

}  // namespace

PicturePrefetch::PicturePrefetch(std::string data_dir, NameSource names, const PendingFiles* pending) {
  running.store(this, std::memory_order_release);
  worker_ = std::thread([this, data_dir = std::move(data_dir), names = std::move(names), pending] {
    Run(data_dir, names, pending);
  });
}

PicturePrefetch::~PicturePrefetch() {
  PicturePrefetch* self = this;
  running.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  worker_.join();
}

void PicturePrefetch::Run(const std::string& data_dir, const NameSource& names, const PendingFiles* pending) {
  // However the work ends, a caller waiting for all of it goes on.
  struct Finish {
    PicturePrefetch& prefetch;
    ~Finish() {
      {
        const std::lock_guard lock(prefetch.mutex_);
        prefetch.finished_ = true;
      }
      prefetch.decoded_.notify_all();
    }
  } finish{*this};
  std::vector<std::string> paths;
  try {
    // Every name is looked for in the current directory first: without one
    // listing of it (and of each folder below) for all names, a case-blind
    // search reads the whole directory again for each name, which in a full
    // home or temporary directory outlasts the whole start.
    const DirectoryListingScope listings;
    for (const std::string& name : names()) {
      // A file an unpack has still to write could be read half written.
      if (pending != nullptr && !pending->finished()) {
        const std::optional<std::string> below = PathBelow(data_dir, name);
        if (!below || pending->IsPending(*below)) continue;
      }
      if (std::optional<std::string> path = FindProjectFile(data_dir, name)) paths.push_back(std::move(*path));
    }
  } catch (...) {
    // A project that does not read has its error told by the load itself.
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    for (std::string& path : paths) {
      if (by_path_.contains(path)) continue;
      by_path_.emplace(path, items_.size());
      items_.push_back(Item{std::move(path)});
    }
  }
  for (std::size_t i = 0;; ++i) {
    std::string path;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || i >= items_.size()) return;
      // Taken already by a decode that came first.
      if (items_[i].stage != Stage::kWaiting) continue;
      items_[i].stage = Stage::kDecoding;
      path = items_[i].path;
    }
    std::optional<platform::DecodedPicture> picture;
    try {
      picture = ReadPictureFile(path);
    } catch (...) {
      // The decode that takes it finds out why, as it would without this.
    }
    {
      const std::lock_guard lock(mutex_);
      items_[i].picture = std::move(picture);
      items_[i].stage = Stage::kDone;
    }
    decoded_.notify_all();
  }
}

void PicturePrefetch::Wait() {
  std::unique_lock lock(mutex_);
  decoded_.wait(lock, [this] { return finished_; });
}

std::optional<platform::DecodedPicture> PicturePrefetch::Take(const std::string& path) {
  PicturePrefetch* prefetch = running.load(std::memory_order_acquire);
  if (prefetch == nullptr) return std::nullopt;
  return prefetch->TakeItem(path);
}

std::optional<platform::DecodedPicture> PicturePrefetch::TakeItem(const std::string& path) {
  std::unique_lock lock(mutex_);
  const auto found = by_path_.find(path);
  if (found == by_path_.end()) return std::nullopt;
  Item& item = items_[found->second];
  decoded_.wait(lock, [&item] { return item.stage != Stage::kDecoding; });
  const Stage stage = item.stage;
  item.stage = Stage::kGone;
  if (stage != Stage::kDone) return std::nullopt;
  std::optional<platform::DecodedPicture> picture = std::move(item.picture);
  item.picture.reset();
  return picture;
}

}  // namespace kib
