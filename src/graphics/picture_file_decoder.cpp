/*
 * Reads a picture file by its extension with the matching format reader, turning each failure,
 * running out of memory included, into a PictureError whose text says why. PictureFileDecoder
 * takes a picture the running prefetch already decoded when there is one, else reads the file now,
 * and remembers per path an empty text on success or the reason it failed, so Problem can answer
 * again without decoding.
 */
#include "graphics/picture_file_decoder.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "graphics/bitmap_cache.h"
#include "graphics/bmp_file.h"
#include "graphics/gif_file.h"
#include "graphics/ico_file.h"
#include "graphics/jpeg_file.h"
#include "graphics/png_file.h"
#include "graphics/wmf_file.h"
#include "graphics/picture_error.h"
#include "graphics/picture_prefetch.h"

namespace kib {

namespace {

// The file whole, after its size is checked against the bound.
std::vector<std::uint8_t> ReadSmallFile(const std::string& path) {
  struct stat info {};
  // Anything that is not a regular file, such as a directory, is refused before its size is
  // trusted.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw PictureError("the file cannot be opened");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxPictureFileBytes)
    throw PictureError("the file is larger than a picture file may be (" + std::to_string(kMaxPictureFileBytes >> 20) + " MB)");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw PictureError("the file cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A short read, as when the file shrinks after the stat, cuts the buffer down to the bytes
  // actually read.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  return bytes;
}

}  // namespace

platform::DecodedPicture ReadPictureFile(const std::string& path) {
  const std::string extension = PictureExtension(path);
  try {
    // Bitmaps are read from the path itself; the other formats are read from the whole file in
    // memory, so kMaxPictureFileBytes bounds them.
    if (extension == "bmp") return ReadBmpFile(path);
    if (extension == "ico") return ReadIco(ReadSmallFile(path));
    if (extension == "jpg" || extension == "jpeg") return ReadJpeg(ReadSmallFile(path));
    if (extension == "gif") return ReadGif(ReadSmallFile(path));
    if (extension == "png") return ReadPng(ReadSmallFile(path));
    if (extension == "wmf") return ReadWmf(ReadSmallFile(path));
  } catch (const std::bad_alloc&) {
    throw PictureError("there is not enough memory to hold the picture");
  }
  if (extension == "emf")
    throw PictureError("enhanced Windows metafiles (.emf) cannot be shown: there is no reader for them here");
  throw PictureError(extension.empty() ? "a file without an extension is no picture the browser reads"
                                       : "." + extension + " is no picture format the browser reads (png, bmp, ico, jpg, jpeg, gif, wmf)");
}

// Metafiles count as handled only when a metafile reader is available.
bool PictureFileDecoder::Handles(const std::string& extension) const {
  return extension == "bmp" || extension == "ico" || extension == "jpg" || extension == "jpeg" || extension == "gif" ||
         extension == "png" ||
         (extension == "wmf" && CanReadWmf());
}

std::optional<platform::DecodedPicture> PictureFileDecoder::Decode(const std::string& path) {
  try {
    // Decoded ahead by a start's prefetch, or here and now.
    std::optional<platform::DecodedPicture> ahead = PicturePrefetch::Take(path);
    platform::DecodedPicture picture = ahead ? std::move(*ahead) : ReadPictureFile(path);
    // A successful decode clears any earlier reason, so Problem reports the latest outcome for the
    // path.
    outcomes_[path].clear();
    return picture;
  } catch (const PictureError& error) {
    outcomes_[path] = error.what();
  }
  return std::nullopt;
}

std::string PictureFileDecoder::Problem(const std::string& path) {
  if (auto it = outcomes_.find(path); it != outcomes_.end()) return it->second;
  // An unknown path is decoded once to fill its entry; the picture itself is dropped.
  Decode(path);
  return outcomes_[path];
}

}  // namespace kib
