#include "graphics/bmp_file.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace kib {

namespace {

constexpr std::int64_t kMaxSide = 16384;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

}  // namespace

std::optional<platform::DecodedPicture> DecodeBmp(std::span<const std::uint8_t> b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t data_offset = U32(b, 10);
  const std::uint32_t header_size = U32(b, 14);
  if (header_size < 40 || 14 + static_cast<std::uint64_t>(header_size) > b.size()) return std::nullopt;
  const std::int64_t width = static_cast<std::int32_t>(U32(b, 18));
  const std::int64_t raw_height = static_cast<std::int32_t>(U32(b, 22));
  const std::uint32_t bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  std::uint32_t colors_used = U32(b, 46);
  const bool top_down = raw_height < 0;
  const std::int64_t height = top_down ? -raw_height : raw_height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  // Uncompressed only; 32-bit bitmaps may name their (standard) channel masks.
  if (!(compression == 0 || (compression == 3 && bits == 32))) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;

  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    if (colors_used == 0 || colors_used > (1u << bits)) colors_used = 1u << bits;
    const std::uint64_t at = 14 + static_cast<std::uint64_t>(header_size);
    if (at + 4ull * colors_used > b.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < colors_used; ++i) palette.push_back(U32(b, at + 4 * i) | 0xFF000000u);
  }
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (data_offset + stride * static_cast<std::uint64_t>(height) > b.size()) return std::nullopt;

  platform::DecodedPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.bgra.resize(static_cast<std::size_t>(width * height * 4));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = b.data() + data_offset + stride * static_cast<std::uint64_t>(top_down ? y : height - 1 - y);
    std::uint8_t* out = picture.bgra.data() + y * width * 4;
    for (std::int64_t x = 0; x < width; ++x, out += 4) {
      std::uint32_t argb = 0xFF000000u;
      if (bits == 32) {
        argb = static_cast<std::uint32_t>(row[x * 4]) | static_cast<std::uint32_t>(row[x * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(row[x * 4 + 2]) << 16 | static_cast<std::uint32_t>(row[x * 4 + 3]) << 24;
      } else if (bits == 24) {
        argb |= static_cast<std::uint32_t>(row[x * 3]) | static_cast<std::uint32_t>(row[x * 3 + 1]) << 8 |
                static_cast<std::uint32_t>(row[x * 3 + 2]) << 16;
      } else {
        const std::int64_t bit = x * bits;
        const std::uint32_t byte = row[bit / 8];
        const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        argb = index < palette.size() ? palette[index] : 0xFF000000u;
      }
      out[0] = static_cast<std::uint8_t>(argb);
      out[1] = static_cast<std::uint8_t>(argb >> 8);
      out[2] = static_cast<std::uint8_t>(argb >> 16);
      out[3] = static_cast<std::uint8_t>(argb >> 24);
    }
  }
  return picture;
}

std::optional<platform::DecodedPicture> DecodeBmpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeBmp(bytes);
}

}  // namespace kib
