#include "graphics/ico_file.h"

#include <csetjmp>
#include <cstdlib>
#include <new>
#include <vector>
#include <cstring>
#include <string>

#include <png.h>

#include "graphics/bmp_file.h"
#include "graphics/picture_error.h"

namespace kib {

namespace {

constexpr std::size_t kDirectory = 6;
constexpr std::size_t kEntry = 16;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::uint32_t CountPictures(std::span<const std::uint8_t> b) {
  if (b.size() < kDirectory || U16(b, 0) != 0 || (U16(b, 2) != 1 && U16(b, 2) != 2))
    throw PictureError("the file is no Windows icon");
  const std::uint32_t count = U16(b, 4);
  if (count == 0) throw PictureError("the icon file holds no picture");
  if (b.size() < kDirectory + count * kEntry) throw PictureError("the file is cut short inside its directory");
  return count;
}

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->at) png_error(png, "the data is cut short");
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
};

// Only plain data lives in this frame, so libpng's jump skips no destructor.
// The file's gamma is not applied: the pixels are the file's own, as the
// toolkit reads them.
bool RunPng(PngJob& job, png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &job.source, ReadPngBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  try {
    job.picture = NewPicture(width, height);
    job.rows.resize(height);
  } catch (const PictureError& error) {
    job.why = error.what();
    return false;
  } catch (const std::bad_alloc&) {
    job.why = "there is not enough memory to hold the picture";
    return false;
  }
  png_set_expand(png);
  png_set_scale_16(png);  // rounded, as the toolkit narrows 16-bit pictures
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = job.picture.bgra.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, job.rows.data());
  return true;
}

platform::DecodedPicture ReadPng(std::span<const std::uint8_t> bytes) {
  PngJob job;
  job.source.bytes = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.why, PngError, PngWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && RunPng(job, png, info);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) throw PictureError(job.why.rfind("the", 0) == 0 ? job.why : "the icon's PNG picture is damaged (" + job.why + ")");
  FlattenOverBlack(job.picture);
  return std::move(job.picture);
}

}  // namespace

int ChooseIconPicture(std::span<const std::uint8_t> b) {
  const std::uint32_t count = CountPictures(b);
  int best = 0;
  int best_distance = 0, best_side = 0, best_bits = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = kDirectory + i * kEntry;
    const int side = std::max(b[e] == 0 ? 256 : b[e], b[e + 1] == 0 ? 256 : b[e + 1]);
    int bits = static_cast<int>(U16(b, e + 6));
    // Older files give the number of colours instead of the depth (0: 256 or more).
    if (bits == 0) bits = b[e + 2] == 0 ? 8 : b[e + 2] <= 2 ? 1 : b[e + 2] <= 16 ? 4 : 8;
    const int distance = std::abs(side - 32);
    const bool better = i == 0 || distance < best_distance ||
                        (distance == best_distance && (side > best_side || (side == best_side && bits > best_bits)));
    if (better) {
      best = static_cast<int>(i);
      best_distance = distance;
      best_side = side;
      best_bits = bits;
    }
  }
  return best;
}

platform::DecodedPicture ReadIco(std::span<const std::uint8_t> b) {
  const int index = ChooseIconPicture(b);
  const std::size_t e = kDirectory + static_cast<std::size_t>(index) * kEntry;
  const std::uint64_t size = U32(b, e + 8);
  const std::uint64_t offset = U32(b, e + 12);
  if (offset >= b.size()) throw PictureError("the file is cut short before its picture");
  // A picture whose stated size runs past the end is read as far as it goes.
  const std::span<const std::uint8_t> data = b.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(std::min<std::uint64_t>(size == 0 ? b.size() : size, b.size() - offset)));
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0) return ReadPng(data);
  return ReadIconBitmap(data);
}

}  // namespace kib
