#pragma once
// Windows bitmap files (.bmp) decoded without a toolkit: uncompressed
// 1, 4, 8, 24 and 32 bits a pixel, bottom-up or top-down. The headless
// project check reads skins with it, so that placements measured against
// picture sizes come out as they do in the windowed browser.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture_decoder.h"

namespace kib {

// Every pixel gets alpha 255, except that a 32-bit bitmap keeps its fourth
// byte as alpha. Nothing for a file that is not such a bitmap, is cut short,
// or claims more than 16384 pixels a side.
std::optional<platform::DecodedPicture> DecodeBmp(std::span<const std::uint8_t> bytes);
std::optional<platform::DecodedPicture> DecodeBmpFile(const std::string& path);

}  // namespace kib
