#pragma once
// PicturePrefetch: decodes, on a thread of its own, the pictures a window
// shows first, while the program starts its toolkit and builds the window;
// the picture decoder (picture_file_decoder.h) takes each picture from here
// instead of decoding it again.
//
// Usage: one at a time, made and ended on the thread that builds windows:
//   PicturePrefetch prefetch(data_dir, [file] { return FirstPictureNames(ReadProjectFile(file)); });
// The names are worked out on the prefetch's thread as well. Ending it drops
// what nobody took and waits at most for the picture being decoded.
//
// A picture is handed out once, to the first decode of its file. A decode
// that finds its file still waiting its turn decodes it itself (the prefetch
// then leaves it); one that finds it being decoded waits for it. Files a
// packed start has still to unpack are left alone.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/picture_decoder.h"

namespace kib {

class PendingFiles;

class PicturePrefetch {
 public:
  using NameSource = std::function<std::vector<std::string>()>;

  // Decodes the files that `names` (project picture names, found below
  // `data_dir` as the bitmap cache finds them) gives, in its order.
  PicturePrefetch(std::string data_dir, NameSource names, const PendingFiles* pending = nullptr);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The picture of the file at `path` when the running prefetch decoded it
  // (waiting while it does); nothing when the caller is to decode it.
  static std::optional<platform::DecodedPicture> Take(const std::string& path);

  // Blocks until every picture is decoded (for a caller that wants them all).
  void Wait();

 private:
  enum class Stage { kWaiting, kDecoding, kDone, kGone };
  struct Item {
    std::string path;
    Stage stage = Stage::kWaiting;
    std::optional<platform::DecodedPicture> picture;  // none when it gave none
  };

  void Run(const std::string& data_dir, const NameSource& names, const PendingFiles* pending);
  std::optional<platform::DecodedPicture> TakeItem(const std::string& path);

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Item> items_;
  std::unordered_map<std::string, std::size_t> by_path_;
  bool stopping_ = false;
  bool finished_ = false;
  std::thread worker_;
};

}  // namespace kib
