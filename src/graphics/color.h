#pragma once
// Platform colours (TColor) and their pixel values.
//
// A TColor holds red in the lowest byte, then green, then blue; with the top
// bit set it names a system colour by its index in the low byte instead
// (0x8000000F is the face colour of buttons). `ColorToPixel` resolves system
// colours, swaps red and blue and sets alpha 255, giving a TBitmap32 pixel.

#include <cstdint>

#include "graphics/bitmap32.h"

namespace kib {

using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0x80000000u;

// The RGB TColor of a system colour (the classic desktop scheme; Linux has no
// such table of its own), or the colour itself when it is not one. Unknown
// system colour indices resolve to black.
TColor ResolveColor(TColor color);

// Resolved, red and blue swapped, alpha 255.
Pixel32 ColorToPixel(TColor color);

}  // namespace kib
