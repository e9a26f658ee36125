#include "graphics/png_file.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <png.h>

#include "graphics/picture_error.h"

namespace kib {

namespace {

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->at) png_error(png, "the file is cut short");
  std::memcpy(out, source->bytes.data() + source->at, length);
  source->at += length;
}

void PngError(png_structp png, png_const_charp message) {
  auto* why = static_cast<std::string*>(png_get_error_ptr(png));
  *why = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// What the decoding needs that outlives a jump: owned by the caller.
struct PngJob {
  PngSource source;
  platform::DecodedPicture picture;
  std::vector<png_bytep> rows;
  std::string why;
  bool ours = false;  // `why` is our own sentence, not libpng's
};

// Only plain data lives in this frame, so libpng's jump skips no destructor.
bool RunPng(PngJob& job, png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &job.source, ReadPngBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // The size is checked against our bound before anything is allocated, so
  // that a small file claiming a huge picture costs nothing.
  try {
    job.picture = NewPicture(width, height);
    job.rows.resize(height);
  } catch (const PictureError& error) {
    job.why = error.what();
    job.ours = true;
    return false;
  } catch (const std::bad_alloc&) {
    job.why = "there is not enough memory to hold the picture";
    job.ours = true;
    return false;
  }
  png_set_expand(png);      // palette, low-depth gray and tRNS to 8-bit channels with alpha
  png_set_scale_16(png);    // rounded, as the toolkit narrows 16-bit pictures
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque where the file has no alpha
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y)
    job.rows[y] = job.picture.bgra.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, job.rows.data());
  return true;
}

}  // namespace

void WritePngFile(const std::string& path, const platform::DecodedPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGRA;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
    throw PictureError("no picture to write to " + path);
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.bgra.data(), 0, nullptr) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    throw PictureError("cannot write " + path + " (" + why + ")");
  }
}

bool IsPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

platform::DecodedPicture ReadPng(std::span<const std::uint8_t> bytes, std::string_view what) {
  if (!IsPng(bytes)) throw PictureError("the file is no PNG picture");
  PngJob job;
  job.source.bytes = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.why, PngError, PngWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && RunPng(job, png, info);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    if (job.ours || job.why == "the file is cut short") throw PictureError(job.why);
    throw PictureError(std::string(what) + " is damaged (" + job.why + ")");
  }
  return std::move(job.picture);
}

}  // namespace kib
