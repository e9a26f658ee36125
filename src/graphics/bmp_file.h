#pragma once
// Windows bitmap files (.bmp) and the bitmaps inside icons, decoded without
// a toolkit: 1, 4, 8, 16, 24 and 32 bits a pixel, run-length encoded 4- and
// 8-bit pictures, channel masks, the old 12-byte header and the newer long
// ones, bottom-up or top-down.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture_decoder.h"

namespace kib {

// Every pixel gets alpha 255, except that a 32-bit bitmap keeps its fourth
// byte (or its alpha mask) as alpha. Throws PictureError, saying why, for a
// file that is not such a bitmap, is cut short or is too large to hold.
platform::DecodedPicture ReadBmp(std::span<const std::uint8_t> bytes);
// The same from a file: the headers are read first and checked, then only
// the pixel data they call for, never more than the file holds.
platform::DecodedPicture ReadBmpFile(const std::string& path);

// The bitmap of one icon picture: a header without the file header, twice
// the picture's height (the colours, then the 1-bit transparency mask).
// Comes out drawn over black, alpha 255.
platform::DecodedPicture ReadIconBitmap(std::span<const std::uint8_t> bytes);

// ReadBmp without the reason: nothing when the bitmap cannot be read.
std::optional<platform::DecodedPicture> DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace kib
