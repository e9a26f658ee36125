#include "graphics/bmp_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/picture_error.h"

namespace kib {

namespace {

constexpr std::size_t kFileHeader = 14;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

void Need(bool condition, const char* what) {
  if (!condition) throw PictureError(what);
}

// One channel of a masked pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = std::bit_width(mask >> shift);
  }
  // Narrow channels are widened by shifting, as Windows and the toolkit do
  // (5 bits of 31 become 248, not 255).
  std::uint32_t operator()(std::uint32_t value) const {
    const std::uint32_t v = (value & mask) >> shift;
    return bits <= 8 ? v << (8 - bits) : v >> (bits - 8);
  }
};

// What the headers say about the pixels.
struct Layout {
  std::size_t header_at = 0;  // where the info header starts
  std::int64_t width = 0;
  std::int64_t height = 0;  // of the picture, positive
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0xFFRRGGBB
  Channel red, green, blue, alpha;
  bool fourth_byte_alpha = false;  // 32 bits with the usual byte layout
  std::uint64_t stride = 0;
};

// Reads the info header at `at` (and the masks and palette after it).
Layout ReadLayout(std::span<const std::uint8_t> b, std::size_t at, bool icon) {
  Layout l;
  l.header_at = at;
  Need(b.size() >= at + 12, "the file is cut short inside its header");
  const std::uint32_t header_size = U32(b, at);
  std::size_t palette_entry = 4;
  if (header_size == 12) {
    // The old header: 16-bit sides, 3-byte palette entries.
    l.width = U16(b, at + 4);
    l.height = static_cast<std::int16_t>(U16(b, at + 6));
    l.bits = U16(b, at + 10);
    palette_entry = 3;
  } else {
    Need(header_size == 40 || header_size == 52 || header_size == 56 || header_size == 64 ||
             header_size == 108 || header_size == 124,
         "the bitmap header is of no known kind");
    Need(b.size() >= at + header_size, "the file is cut short inside its header");
    l.width = static_cast<std::int32_t>(U32(b, at + 4));
    l.height = static_cast<std::int32_t>(U32(b, at + 8));
    l.bits = U16(b, at + 14);
    l.compression = U32(b, at + 16);
  }
  if (icon) l.height /= 2;
  l.top_down = l.height < 0 && !icon;
  if (l.height < 0) l.height = -l.height;
  Need(l.bits == 1 || l.bits == 4 || l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32,
       "the bitmap has a colour depth that does not exist");
  const bool rle = l.compression == 1 || l.compression == 2;
  Need(l.compression == 0 || (l.compression == 1 && l.bits == 8) || (l.compression == 2 && l.bits == 4) ||
           (l.compression == 3 && (l.bits == 16 || l.bits == 32)),
       "the bitmap is compressed in a way this browser does not read");
  Need(!(rle && l.top_down), "a run-length encoded bitmap cannot be stored top-down");
  if (l.width <= 0 || l.height <= 0) CheckPictureSize(l.width, l.height);  // throws, saying so

  std::size_t next = at + header_size;
  if (l.bits == 16 || l.bits == 32) {
    std::uint32_t r = l.bits == 16 ? 0x7C00 : 0x00FF0000, g = l.bits == 16 ? 0x03E0 : 0x0000FF00,
                  bl = l.bits == 16 ? 0x001F : 0x000000FF, a = 0;
    if (l.compression == 3) {
      // The masks follow a 40-byte header, or are part of a longer one.
      Need(b.size() >= at + 40 + 12, "the file is cut short inside its colour masks");
      r = U32(b, at + 40);
      g = U32(b, at + 44);
      bl = U32(b, at + 48);
      if (header_size >= 56) a = U32(b, at + 52);
      if (header_size == 40) next += 12;
      Need(r != 0 || g != 0 || bl != 0, "the bitmap's colour masks are all empty");
    }
    l.fourth_byte_alpha = l.bits == 32 && r == 0x00FF0000 && g == 0x0000FF00 && bl == 0x000000FF;
    l.red = Channel(r);
    l.green = Channel(g);
    l.blue = Channel(bl);
    l.alpha = Channel(a);
  }
  if (l.bits <= 8) {
    std::uint32_t colors = header_size == 12 ? 0 : U32(b, at + 32);
    if (colors == 0 || colors > (1u << l.bits)) colors = 1u << l.bits;
    // A palette the file has no room for is taken as far as it goes.
    const std::size_t room = b.size() > next ? (b.size() - next) / palette_entry : 0;
    colors = static_cast<std::uint32_t>(std::min<std::size_t>(colors, room));
    Need(colors > 0, "the file is cut short before its palette");
    for (std::uint32_t i = 0; i < colors; ++i) {
      const std::size_t p = next + i * palette_entry;
      l.palette.push_back(0xFF000000u | b[p] | static_cast<std::uint32_t>(b[p + 1]) << 8 |
                          static_cast<std::uint32_t>(b[p + 2]) << 16);
    }
  }
  l.stride = ((static_cast<std::uint64_t>(l.width) * l.bits + 31) / 32) * 4;
  return l;
}

std::uint32_t PaletteColour(const Layout& l, std::uint32_t index) {
  return index < l.palette.size() ? l.palette[index] : 0xFF000000u;
}

void Put(platform::DecodedPicture& p, std::int64_t x, std::int64_t y, std::uint32_t argb) {
  std::uint8_t* q = p.bgra.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
  q[0] = static_cast<std::uint8_t>(argb);
  q[1] = static_cast<std::uint8_t>(argb >> 8);
  q[2] = static_cast<std::uint8_t>(argb >> 16);
  q[3] = static_cast<std::uint8_t>(argb >> 24);
}

// Bytes B, G, R and any fourth, read as one little-endian word, with the
// fourth made an opaque alpha.
inline std::uint32_t LittleEndianOpaque(std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::little) return word | 0xFF000000u;
  return word | 0x000000FFu;
}

// One uncompressed row as stored, into the picture's row y. The usual
// formats of skins (24 bits, 32 bits with alpha, 8-bit palettes) go straight
// to the row; a skin of a million pixels is read at every start.
void ReadRow(const Layout& l, const std::uint8_t* row, std::int64_t y, platform::DecodedPicture& p) {
  std::uint8_t* out = p.bgra.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) * 4;
  const auto width = static_cast<std::size_t>(l.width);
  if (l.bits == 24 && width > 0) {
    // Four bytes read for three: the fourth (the next pixel's first, or the
    // row's padding) is overwritten with an opaque alpha. The last pixel of a
    // row may have no byte after it, so it is read on its own.
    for (std::size_t x = 0; x + 1 < width; ++x, row += 3, out += 4) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row, 4);
      pixel = LittleEndianOpaque(pixel);
      std::memcpy(out, &pixel, 4);
    }
    out[0] = row[0];
    out[1] = row[1];
    out[2] = row[2];
    out[3] = 0xFF;
    return;
  }
  if (l.bits == 32 && l.fourth_byte_alpha) {
    std::memcpy(out, row, width * 4);
    return;
  }
  if (l.bits == 8) {
    for (std::size_t x = 0; x < width; ++x, out += 4) {
      const std::uint32_t argb = PaletteColour(l, row[x]);
      out[0] = static_cast<std::uint8_t>(argb);
      out[1] = static_cast<std::uint8_t>(argb >> 8);
      out[2] = static_cast<std::uint8_t>(argb >> 16);
      out[3] = static_cast<std::uint8_t>(argb >> 24);
    }
    return;
  }
  for (std::int64_t x = 0; x < l.width; ++x) {
    std::uint32_t argb = 0xFF000000u;
    if (l.bits == 32 || l.bits == 16) {
      const std::uint32_t v = l.bits == 32 ? static_cast<std::uint32_t>(row[x * 4]) | static_cast<std::uint32_t>(row[x * 4 + 1]) << 8 |
                                                 static_cast<std::uint32_t>(row[x * 4 + 2]) << 16 |
                                                 static_cast<std::uint32_t>(row[x * 4 + 3]) << 24
                                           : static_cast<std::uint32_t>(row[x * 2]) | static_cast<std::uint32_t>(row[x * 2 + 1]) << 8;
      if (l.fourth_byte_alpha) {
        argb = v;
      } else {
        const std::uint32_t a = l.alpha.mask != 0 ? l.alpha(v) : 255;
        argb = a << 24 | l.red(v) << 16 | l.green(v) << 8 | l.blue(v);
      }
    } else if (l.bits == 24) {
      argb |= static_cast<std::uint32_t>(row[x * 3]) | static_cast<std::uint32_t>(row[x * 3 + 1]) << 8 |
              static_cast<std::uint32_t>(row[x * 3 + 2]) << 16;
    } else {
      const std::int64_t bit = x * l.bits;
      const std::uint32_t index = (row[bit / 8] >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1);
      argb = PaletteColour(l, index);
    }
    Put(p, x, y, argb);
  }
}

// The picture row that the n-th stored row is (rows are stored bottom-up
// unless top-down).
std::int64_t PictureRow(const Layout& l, std::int64_t n) { return l.top_down ? n : l.height - 1 - n; }

// Uncompressed rows from `data`.
void ReadRows(const Layout& l, std::span<const std::uint8_t> data, platform::DecodedPicture& p) {
  for (std::int64_t n = 0; n < l.height; ++n)
    ReadRow(l, data.data() + l.stride * static_cast<std::uint64_t>(n), PictureRow(l, n), p);
}

// Run-length encoded 8- or 4-bit data; pixels it skips stay as the first
// palette colour. Data that ends early leaves the rest so too.
void ReadRle(const Layout& l, std::span<const std::uint8_t> d, platform::DecodedPicture& p) {
  const std::uint32_t first = PaletteColour(l, 0);
  for (std::int64_t y = 0; y < l.height; ++y)
    for (std::int64_t x = 0; x < l.width; ++x) Put(p, x, y, first);
  std::int64_t x = 0, y = 0;  // y counts stored rows, from the bottom
  auto put = [&](std::uint32_t index) {
    if (x < l.width && y < l.height) Put(p, x, l.height - 1 - y, PaletteColour(l, index));
    ++x;
  };
  const bool four = l.bits == 4;
  std::size_t i = 0;
  while (i + 1 < d.size() && y < l.height) {
    const std::uint32_t count = d[i], value = d[i + 1];
    i += 2;
    if (count > 0) {
      for (std::uint32_t k = 0; k < count; ++k) put(four ? (k % 2 ? value & 0x0F : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= d.size()) break;
      x += d[i];
      y += d[i + 1];
      i += 2;
    } else {
      // A literal run, padded to an even number of bytes.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > d.size()) break;
      for (std::uint32_t k = 0; k < value; ++k) put(four ? (k % 2 ? d[i + k / 2] & 0x0F : d[i + k / 2] >> 4) : d[i + k]);
      i += bytes + (bytes % 2);
    }
  }
}

// Where the pixel data starts and how many bytes of it are read.
struct Extent {
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;  // 0: as far as the file goes (run-length data)
};

Extent PixelExtent(std::span<const std::uint8_t> head, const Layout& l) {
  Extent e;
  e.offset = U32(head, 10);
  if (l.compression == 1 || l.compression == 2) return e;
  e.bytes = l.stride * static_cast<std::uint64_t>(l.height);
  return e;
}

platform::DecodedPicture Decode(const Layout& l, std::span<const std::uint8_t> data) {
  platform::DecodedPicture picture = NewPicture(l.width, l.height);
  if (l.compression == 1 || l.compression == 2) {
    ReadRle(l, data, picture);
  } else {
    Need(data.size() >= l.stride * static_cast<std::uint64_t>(l.height), "the file is cut short inside its pixels");
    ReadRows(l, data, picture);
  }
  return picture;
}

Layout ReadFileLayout(std::span<const std::uint8_t> head) {
  Need(head.size() >= kFileHeader && head[0] == 'B' && head[1] == 'M', "the file is no Windows bitmap");
  return ReadLayout(head, kFileHeader, false);
}

}  // namespace

platform::DecodedPicture ReadBmp(std::span<const std::uint8_t> b) {
  const Layout l = ReadFileLayout(b);
  const Extent e = PixelExtent(b, l);
  Need(e.offset <= b.size(), "the file is cut short before its pixels");
  return Decode(l, b.subspan(static_cast<std::size_t>(e.offset)));
}

platform::DecodedPicture ReadBmpFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  Need(file != nullptr, "the file cannot be opened");
  // The headers, the masks and the largest palette fit in this.
  std::vector<std::uint8_t> head(kFileHeader + 124 + 12 + 256 * 4);
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  const Layout l = ReadFileLayout(head);
  CheckPictureSize(l.width, l.height);  // before a byte of the pixels is read
  const Extent e = PixelExtent(head, l);
  if (std::fseek(file.get(), static_cast<long>(e.offset), SEEK_SET) != 0) throw PictureError("the file is cut short before its pixels");
  if (e.bytes != 0) {
    // Uncompressed: row by row, so that the file's pixels never sit in
    // memory beside the picture's.
    platform::DecodedPicture picture = NewPicture(l.width, l.height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(l.stride));
    for (std::int64_t n = 0; n < l.height; ++n) {
      Need(std::fread(row.data(), 1, row.size(), file.get()) == row.size(), "the file is cut short inside its pixels");
      ReadRow(l, row.data(), PictureRow(l, n), picture);
    }
    return picture;
  }
  // Run-length data: as far as the file goes, up to the bound of a file.
  std::vector<std::uint8_t> data;
  const std::uint64_t want = kMaxPictureFileBytes;
  // Read in steps, so that a file that claims more than it holds costs only
  // what it holds.
  constexpr std::size_t kStep = 1 << 20;
  while (data.size() < want) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, want - data.size()));
    const std::size_t old = data.size();
    data.resize(old + n);
    const std::size_t got = std::fread(data.data() + old, 1, n, file.get());
    data.resize(old + got);
    if (got < n) break;
  }
  return Decode(l, data);
}

platform::DecodedPicture ReadIconBitmap(std::span<const std::uint8_t> b) {
  const Layout l = ReadLayout(b, 0, true);
  std::size_t at = U32(b, 0) + (l.bits <= 8 ? l.palette.size() * (U32(b, 0) == 12 ? 3 : 4) : 0);
  if (l.compression == 3 && U32(b, 0) == 40) at += 12;
  Need(at <= b.size(), "the icon is cut short before its pixels");
  const std::uint64_t colour_bytes = l.stride * static_cast<std::uint64_t>(l.height);
  platform::DecodedPicture picture = Decode(l, b.subspan(at));
  // The mask after the colours: a set bit is transparent. A 32-bit picture
  // carries its own alpha and needs the mask only when that alpha is all 0.
  const std::uint64_t mask_stride = ((static_cast<std::uint64_t>(l.width) + 31) / 32) * 4;
  const std::uint64_t mask_at = at + colour_bytes;
  bool use_mask = true;
  if (l.bits == 32) {
    use_mask = true;
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4)
      if (picture.bgra[i] != 0) use_mask = false;
  }
  const bool has_mask = mask_at + mask_stride * static_cast<std::uint64_t>(l.height) <= b.size();
  for (std::int64_t y = 0; y < l.height; ++y) {
    const std::uint8_t* mask = has_mask ? b.data() + mask_at + mask_stride * static_cast<std::uint64_t>(l.height - 1 - y) : nullptr;
    for (std::int64_t x = 0; x < l.width; ++x) {
      std::uint8_t* q = picture.bgra.data() + (static_cast<std::size_t>(y) * l.width + x) * 4;
      if (use_mask) q[3] = mask != nullptr && (mask[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
  }
  FlattenOverBlack(picture);
  return picture;
}

std::optional<platform::DecodedPicture> DecodeBmp(std::span<const std::uint8_t> bytes) {
  try {
    return ReadBmp(bytes);
  } catch (const PictureError&) {
    return std::nullopt;
  }
}

}  // namespace kib
