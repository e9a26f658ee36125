#pragma once
// PNG pictures through libpng: every colour type and depth, interlaced or
// not, with the transparency the file gives (an alpha channel or a tRNS
// chunk) kept as the picture's alpha, not applied to the colours. 16-bit
// channels are narrowed with rounding; gamma and colour profiles are left
// unapplied, so that the pixels are the file's own.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/picture_decoder.h"

namespace kib {

// Throws PictureError, saying why, for data that is no PNG, is damaged or
// cut short, or a picture too large to hold (checked from the header,
// before any pixel memory is taken). `what` names the data in the message
// of a damaged file ("the PNG data", "the icon's PNG picture").
platform::DecodedPicture ReadPng(std::span<const std::uint8_t> bytes, std::string_view what = "the PNG data");

// Writes `picture` (bytes B, G, R, A; straight alpha) as an 8-bit RGBA PNG
// file. Throws PictureError saying why when it cannot.
void WritePngFile(const std::string& path, const platform::DecodedPicture& picture);

// True when the bytes begin with the PNG signature.
bool IsPng(std::span<const std::uint8_t> bytes);

}  // namespace kib
