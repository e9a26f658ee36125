/*
 * Picks one picture from an icon or cursor file and decodes it. CountPictures checks the 6-byte
 * directory header and that every 16-byte entry is present, and ChooseIconPicture ranks the
 * entries by side and depth. ReadIco then cuts that picture's bytes out by the entry's size and
 * offset and hands them to the PNG or bitmap reader.
 */
#include "graphics/ico_file.h"

#include <cstdlib>
#include <new>
#include <vector>
#include <cstring>
#include <string>

#include "graphics/bmp_file.h"
#include "graphics/picture_error.h"
#include "graphics/png_file.h"

namespace kib {

namespace {

constexpr std::size_t kDirectory = 6;
constexpr std::size_t kEntry = 16;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::uint32_t CountPictures(std::span<const std::uint8_t> b) {
  // The header holds a reserved zero, then type 1 (icon) or 2 (cursor), then the picture count.
  if (b.size() < kDirectory || U16(b, 0) != 0 || (U16(b, 2) != 1 && U16(b, 2) != 2))
    throw PictureError("the file is no Windows icon");
  const std::uint32_t count = U16(b, 4);
  if (count == 0) throw PictureError("the icon file holds no picture");
  if (b.size() < kDirectory + count * kEntry) throw PictureError("the file is cut short inside its directory");
  return count;
}

// An icon's PNG picture is drawn over black like its bitmaps.
platform::DecodedPicture ReadIconPng(std::span<const std::uint8_t> data) {
  platform::DecodedPicture picture = ReadPng(data, "the icon's PNG picture");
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
    // A width or height byte of 0 stands for 256, and the larger of the two sides is compared.
    const int side = std::max(b[e] == 0 ? 256 : b[e], b[e + 1] == 0 ? 256 : b[e + 1]);
    int bits = static_cast<int>(U16(b, e + 6));
    // Older files give the number of colours instead of the depth (0: 256 or more).
    if (bits == 0) bits = b[e + 2] == 0 ? 8 : b[e + 2] <= 2 ? 1 : b[e + 2] <= 16 ? 4 : 8;
    const int distance = std::abs(side - 32);
    // Example: entries of 24 and 40 pixels are both 8 from 32, so 40 wins; at equal sides the
    // deeper one wins, and on a full tie the earlier entry stays.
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
  // Held as 64-bit so that the size and offset sums cannot wrap.
  const std::uint64_t size = U32(b, e + 8);
  const std::uint64_t offset = U32(b, e + 12);
  if (offset >= b.size()) throw PictureError("the file is cut short before its picture");
  // A picture whose stated size runs past the end is read as far as it goes.
  const std::span<const std::uint8_t> data = b.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(std::min<std::uint64_t>(size == 0 ? b.size() : size, b.size() - offset)));
  if (IsPng(data)) return ReadIconPng(data);
  return ReadIconBitmap(data);
}

}  // namespace kib
