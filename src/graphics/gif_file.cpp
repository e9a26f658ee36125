/*
 * Decodes the first picture of a GIF through giflib, which reads from memory through the Reader
 * callback. ReadGif walks the records up to the first image descriptor, taking the transparent
 * index from any graphics control extension on the way. It then sizes the picture from the logical
 * screen, fills it with the background and copies each decoded row into place. Fill sets alpha 255
 * once for the whole picture; the row copying writes only blue, green and red.
 */
#include "graphics/gif_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "graphics/picture_error.h"

namespace kib {

namespace {

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// giflib's input callback hands out at most what is left of the span, so a short file gives giflib
// fewer bytes than it asked for instead of reading past the end.
int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), reader->bytes.size() - reader->at);
  std::memcpy(out, reader->bytes.data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

// Deleter for the unique_ptr, so that every throw below still closes the giflib handle.
struct Closer {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

std::string Why(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "unknown error";
}

// The first row pixel by pixel, then every other row copied from it.
void Fill(platform::DecodedPicture& p, std::uint32_t argb) {
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  std::uint8_t* first = p.bgra.data();
  for (std::size_t i = 0; i < row; i += 4) {
    // Bytes go out as blue, green, red, alpha: the low byte of 0xAARRGGBB is blue.
    first[i] = static_cast<std::uint8_t>(argb);
    first[i + 1] = static_cast<std::uint8_t>(argb >> 8);
    first[i + 2] = static_cast<std::uint8_t>(argb >> 16);
    first[i + 3] = 255;
  }
  for (std::size_t at = row; at < p.bgra.size(); at += row) std::memcpy(first + at, first, row);
}

// Colour of an index: black for the transparent one and for indexes past
// the colour table.
std::uint32_t Colour(const ColorMapObject* map, int index, int transparent) {
  if (map == nullptr || index == transparent || index < 0 || index >= map->ColorCount) return 0xFF000000u;
  const GifColorType& c = map->Colors[index];
  return 0xFF000000u | static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
}

}  // namespace

platform::DecodedPicture ReadGif(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) throw PictureError("the file is no GIF picture");
  Reader reader{bytes, 0};
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&reader, ReadBytes, &error));
  if (!gif) throw PictureError("the GIF data is damaged (" + Why(error) + ")");

  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
      throw PictureError("the GIF data is damaged (" + Why(gif->Error) + ")");
    if (record == TERMINATE_RECORD_TYPE) throw PictureError("the GIF file holds no picture");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
        throw PictureError("the GIF data is damaged (" + Why(gif->Error) + ")");
      // Graphics control extension: block[0] is its length, bit 0 of block[1] says that a
      // transparent index is given, and block[4] holds it. A later extension overrides an earlier
      // one.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparent = (block[1] & 1) != 0 ? block[4] : -1;
      // The remaining sub-blocks of the extension must be consumed before the next record can be
      // read.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
          throw PictureError("the GIF data is damaged (" + Why(gif->Error) + ")");
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) throw PictureError("the GIF data is damaged (" + Why(gif->Error) + ")");
    break;
  }

  const GifImageDesc& frame = gif->Image;
  const std::int64_t left = frame.Left, top = frame.Top, width = frame.Width, height = frame.Height;
  if (width <= 0 || height <= 0) CheckPictureSize(width, height);  // throws, saying so
  // Every row of a frame is decoded even where it falls off the screen, so
  // a frame is held to the bound of a picture too.
  if (width * height * 4 > static_cast<std::int64_t>(kMaxPicturePixelBytes))
    throw PictureError("the GIF frame of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than a picture may be");
  // A logical screen ten times the frame (and beyond 2000 pixels) is not
  // believed: the picture takes the frame's extent instead.
  std::int64_t screen_width = gif->SWidth, screen_height = gif->SHeight;
  // Example: a screen 5000 wide over a frame 100 wide gives 500 > max(100, 200), so the width is
  // dropped and becomes left + width; a 1500-wide screen gives 150 and is kept.
  if (screen_width / 10 > std::max<std::int64_t>(width, 200)) screen_width = 0;
  if (screen_height / 10 > std::max<std::int64_t>(height, 200)) screen_height = 0;
  if (screen_width <= 0) screen_width = left + width;
  if (screen_height <= 0) screen_height = top + height;
  platform::DecodedPicture picture = NewPicture(screen_width, screen_height);

  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  // A frame that covers the whole screen overwrites the fill anyway, so black is used; a
  // transparent colour also puts black under the frame.
  const bool whole_screen = left == 0 && top == 0 && width >= screen_width && height >= screen_height;
  if (!whole_screen && transparent < 0 && gif->SColorMap != nullptr)
    Fill(picture, Colour(gif->SColorMap, gif->SBackGroundColor, -1));
  else
    Fill(picture, 0xFF000000u);

  // Rows in the order they are stored: four passes when interlaced.
  std::vector<std::int64_t> rows;
  rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(height, screen_height + 8)));
  if (frame.Interlace) {
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    // The passes take rows 0, 8, 16 and so on, then 4, 12 and so on, then 2, 6 and so on, then the
    // odd rows, in the order they are stored.
    for (int pass = 0; pass < 4; ++pass)
      for (std::int64_t y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  } else {
    // Rows below the screen are never drawn: reading stops before them.
    for (std::int64_t y = 0; y < std::min(height, screen_height - top); ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (const std::int64_t y : rows) {
    // A read error ends decoding, and rows not yet reached keep the background fill.
    if (DGifGetLine(gif.get(), line.data(), static_cast<int>(width)) == GIF_ERROR) break;
    const std::int64_t py = top + y;
    // Rows and columns past the screen are read but dropped, which keeps every write inside the
    // picture.
    if (py >= screen_height) continue;
    for (std::int64_t x = 0; x < width && left + x < screen_width; ++x) {
      const std::uint32_t argb = Colour(map, line[static_cast<std::size_t>(x)], transparent);
      std::uint8_t* q = picture.bgra.data() + (static_cast<std::size_t>(py) * picture.width + left + x) * 4;
      q[0] = static_cast<std::uint8_t>(argb);
      q[1] = static_cast<std::uint8_t>(argb >> 8);
      q[2] = static_cast<std::uint8_t>(argb >> 16);
    }
  }
  return picture;
}

}  // namespace kib
