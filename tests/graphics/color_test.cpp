#include <gtest/gtest.h>

#include "doubles.h"
#include "graphics/color.h"
#include "graphics/color_key.h"

namespace kib {
namespace {

TEST(Color, ConversionSwapsRedAndBlueAndResolvesSystemColours) {
  struct Case {
    TColor color;
    Pixel32 pixel;
  };
  const Case cases[] = {
      {0x000000FF, 0xFFFF0000u},  // red
      {0x00FF0000, 0xFF0000FFu},  // blue
      {0x00123456, 0xFF563412u},
      {0x8000000F, 0xFFD4D0C8u},  // button face
      {0x80000005, 0xFFFFFFFFu},  // window background
      {0x800000FF, 0xFF000000u},  // no such system colour
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToPixel(c.color), c.pixel) << std::hex << c.color;
}

TEST(ColorKey, KeyedPixelsGetAlphaZeroAndEveryOtherPixelAlpha255) {
  // Odd width so that the tail after the four-pixel groups is covered too.
  const Pixel32 red = 0x00FF0000u;
  const Pixel32 pixels[] = {0xFFFF0000u, 0x10FF0000u, 0x00FE0000u, 0x7F00FF00u, 0x00FF0001u,
                            0xFFFF0000u, 0x00000000u, 0x80FF0000u, 0x00FF0000u};
  TBitmap32 b(9, 1);
  for (int x = 0; x < 9; ++x) b.SetPixel(x, 0, pixels[x]);
  ApplyColorKey(b, ColorToPixel(0x000000FF));
  for (int x = 0; x < 9; ++x) {
    const bool keyed = (pixels[x] & 0x00FFFFFFu) == red;
    EXPECT_EQ(b.Pixel(x, 0), (pixels[x] & 0x00FFFFFFu) | (keyed ? 0u : 0xFF000000u)) << x;
  }
}

}  // namespace
}  // namespace kib
