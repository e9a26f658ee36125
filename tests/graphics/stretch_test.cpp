#include <gtest/gtest.h>

#include <random>

#include "doubles.h"
#include "graphics/nine_slice.h"
#include "graphics/stretch.h"

namespace kib {
namespace {

using test::MakeBitmap;
using test::Tag;

TEST(Stretch, NearestNeighbourTakesThePixelUnderEachCentre) {
  // 2 pixels to 5: centres at 0.1, 0.3, 0.5, 0.7, 0.9 of the source.
  TBitmap32 src = MakeBitmap(2, 1, Tag);
  TBitmap32 dst(5, 1);
  StretchDraw(dst, dst.BoundsRect(), src, src.BoundsRect());
  const Pixel32 want[] = {Tag(0, 0), Tag(0, 0), Tag(1, 0), Tag(1, 0), Tag(1, 0)};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Pixel(x, 0), want[x]) << x;
  // Shrinking 6 to 3 takes every second pixel, starting with the second.
  TBitmap32 wide = MakeBitmap(6, 1, Tag);
  TBitmap32 narrow(3, 1);
  StretchDraw(narrow, narrow.BoundsRect(), wide, wide.BoundsRect());
  EXPECT_EQ(narrow.Pixel(0, 0), Tag(1, 0));
  EXPECT_EQ(narrow.Pixel(2, 0), Tag(5, 0));
}

TEST(Stretch, RectanglesOutsideEitherBitmapWriteOnlyPixelsWithASource) {
  TBitmap32 src = MakeBitmap(4, 4, Tag);
  struct Case {
    Rect dst, src;
  };
  const Case cases[] = {
      {{-3, -3, 10, 10}, {0, 0, 4, 4}},   {{2, 2, 10, 10}, {-4, -4, 8, 8}}, {{0, 0, 6, 6}, {10, 10, 4, 4}},
      {{0, 0, 6, 6}, {0, 0, -4, 4}},      {{0, 0, 0, 6}, {0, 0, 4, 4}},     {{-2147483647, 0, 2147483647, 6}, {0, 0, 4, 4}},
      {{0, 0, 6, 6}, {-2147483647, -2147483647, 2147483647, 2147483647}},
  };
  for (const Case& c : cases) {
    TBitmap32 dst(6, 6);
    dst.Fill(0);
    StretchDraw(dst, c.dst, src, c.src);
    // Every written pixel is a pixel of the source.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const Pixel32 p = dst.Pixel(x, y);
        if (p == 0) continue;
        const int sx = static_cast<int>(p & 0xFFF), sy = static_cast<int>((p >> 12) & 0xFFF);
        EXPECT_TRUE(sx < 4 && sy < 4) << x << "," << y;
      }
  }
  // Empty bitmaps on either side draw nothing.
  TBitmap32 empty, dst(3, 3);
  StretchDraw(dst, dst.BoundsRect(), empty, Rect{0, 0, 3, 3});
  StretchDraw(empty, Rect{0, 0, 3, 3}, src, src.BoundsRect());
}

TEST(NineSlice, PiecesOfTheWorkedExample) {
  // A 100x60 skin cut at (10, 10, 30, 30) on a 250x80 window.
  const auto pieces = NineSlicePieces(Size{100, 60}, SliceEdges{10, 10, 30, 30}, Size{250, 80});
  EXPECT_EQ(pieces[1].source, RectLTRB(10, 0, 30, 10));
  EXPECT_EQ(pieces[1].destination, RectLTRB(10, 0, 180, 10));
  EXPECT_EQ(pieces[2].source, RectLTRB(30, 0, 100, 10));
  EXPECT_EQ(pieces[2].destination, RectLTRB(180, 0, 250, 10));
  EXPECT_EQ(pieces[4].source, RectLTRB(10, 10, 30, 30));
  EXPECT_EQ(pieces[4].destination, RectLTRB(10, 10, 180, 50));
  EXPECT_EQ(pieces[8].destination, RectLTRB(180, 50, 250, 80));
  // The destination pieces tile the window: their areas add up to it.
  long long area = 0;
  for (const auto& p : pieces) area += static_cast<long long>(p.destination.width) * p.destination.height;
  EXPECT_EQ(area, 250 * 80);
}

TEST(NineSlice, CornersKeepTheirPixelsAndTheSameSizeReproducesTheSkin) {
  TBitmap32 skin = MakeBitmap(100, 60, Tag);
  NineSliceComposer composer;
  TBitmap32 window(250, 80);
  composer.Compose(window, skin, SliceEdges{10, 10, 30, 30});
  EXPECT_EQ(window.Pixel(180, 0), Tag(30, 0));    // top-right corner starts at 180
  EXPECT_EQ(window.Pixel(249, 79), Tag(99, 59));  // bottom-right corner
  EXPECT_EQ(window.Pixel(9, 9), Tag(9, 9));       // top-left corner
  EXPECT_EQ(window.Pixel(179, 49), Tag(29, 29));  // centre ends on the centre's last pixel
  TBitmap32 same(100, 60);
  composer.Compose(same, skin, SliceEdges{10, 10, 30, 30});
  EXPECT_TRUE(std::equal(same.Pixels().begin(), same.Pixels().end(), skin.Pixels().begin()));
}

// The composer's row-wise path must give exactly what drawing the nine
// pieces one by one gives, for any geometry, including windows smaller than
// the corners and slice rectangles outside the picture.
TEST(NineSlice, ComposeEqualsDrawingTheNinePiecesInOrder) {
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  NineSliceComposer composer;
  for (int round = 0; round < 400; ++round) {
    const int gw = pick(1, 40), gh = pick(1, 40);
    const int w = pick(1, 90), h = pick(1, 90);
    SliceEdges s;
    if (round % 4 == 0) {
      s = {pick(-10, 50), pick(-10, 50), pick(-10, 50), pick(-10, 50)};
    } else {
      s.left = pick(0, gw);
      s.right = pick(s.left, gw);
      s.top = pick(0, gh);
      s.bottom = pick(s.top, gh);
    }
    TBitmap32 skin = MakeBitmap(gw, gh, Tag);
    TBitmap32 fast(w, h), slow(w, h);
    fast.Fill(1);
    slow.Fill(0);  // what no piece covers is left transparent
    composer.Compose(fast, skin, s);
    for (const auto& piece : NineSlicePieces(Size{gw, gh}, s, Size{w, h}))
      StretchDraw(slow, piece.destination, skin, piece.source);
    ASSERT_TRUE(std::equal(fast.Pixels().begin(), fast.Pixels().end(), slow.Pixels().begin()))
        << "skin " << gw << "x" << gh << " window " << w << "x" << h << " slice " << s.left << "," << s.top << ","
        << s.right << "," << s.bottom;
  }
}

TEST(NineSlice, DegenerateSizesDoNotFault) {
  NineSliceComposer composer;
  TBitmap32 one = MakeBitmap(1, 1, Tag), empty;
  TBitmap32 window(50, 30), nothing;
  composer.Compose(window, one, SliceEdges{});
  composer.Compose(window, empty, SliceEdges{});
  composer.Compose(nothing, one, SliceEdges{});
  composer.Compose(window, one, SliceEdges{-2147483647 - 1, 2147483647, 2147483647, -2147483647 - 1});
  TBitmap32 tiny(2, 2);
  composer.Compose(tiny, MakeBitmap(100, 60, Tag), SliceEdges{10, 10, 30, 30});
}

}  // namespace
}  // namespace kib
