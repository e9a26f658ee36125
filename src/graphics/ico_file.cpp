#include "graphics/ico_file.h"

#include <cstdlib>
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

platform::DecodedPicture ReadPng(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
    throw PictureError(std::string("the icon's PNG picture is damaged (") + image.message + ")");
  struct Free {
    png_image* image;
    ~Free() { png_image_free(image); }
  } free_on_exit{&image};
  platform::DecodedPicture picture = NewPicture(image.width, image.height);
  image.format = PNG_FORMAT_BGRA;
  if (png_image_finish_read(&image, nullptr, picture.bgra.data(), 0, nullptr) == 0)
    throw PictureError(std::string("the icon's PNG picture is damaged (") + image.message + ")");
  FlattenOverBlack(picture);
  return picture;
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
    if (bits == 0) bits = b[e + 2] == 0 ? 8 : 1 + (b[e + 2] > 2) + 2 * (b[e + 2] > 16);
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
