#include "graphics/color.h"

#include <array>

namespace kib {

namespace {

// Indexed by system colour number; values written as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8D0D4,  //  0 scroll bar
    0x3A6EA5,  //  1 desktop background
    0x0A246A,  //  2 active caption
    0x808080,  //  3 inactive caption
    0xD4D0C8,  //  4 menu
    0xFFFFFF,  //  5 window
    0x000000,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0xFFFFFF,  //  9 caption text
    0xD4D0C8,  // 10 active border
    0xD4D0C8,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x0A246A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xD4D0C8,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xD4D0C8,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3D dark shadow
    0xD4D0C8,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0x000000,  // 25 (unused)
    0x000080,  // 26 hot-tracked item
    0xA6CAF0,  // 27 gradient of the active caption
    0xC0C0C0,  // 28 gradient of the inactive caption
    0x316AC5,  // 29 menu highlight
    0xECE9D8,  // 30 menu bar
};

}  // namespace

TColor ResolveColor(TColor color) {
  if ((color & kSystemColorFlag) == 0) return color & 0x00FFFFFFu;
  const std::uint32_t index = color & 0xFFu;
  if (index >= kSystemColors.size()) return 0;
  const std::uint32_t rgb = kSystemColors[index];
  // 0xRRGGBB -> TColor with red in the low byte.
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

Pixel32 ColorToPixel(TColor color) {
  const TColor c = ResolveColor(color);
  const std::uint32_t red = c & 0xFFu, green = (c >> 8) & 0xFFu, blue = (c >> 16) & 0xFFu;
  return kAlphaMask | (red << 16) | (green << 8) | blue;
}

}  // namespace kib
