#include "graphics/region.h"

#include <gtest/gtest.h>

#include <random>

#include "doubles.h"
#include "graphics/stretch.h"

namespace kib {
namespace {

// The rectangles of a region as a list, to compare with one.
std::vector<Rect> RectList(std::span<const Rect> rects) { return {rects.begin(), rects.end()}; }

// A bitmap whose alphas are given row by row.
TBitmap32 FromAlphas(const std::vector<std::vector<int>>& rows) {
  TBitmap32 b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) b.SetPixel(x, y, static_cast<Pixel32>(rows[y][x]) << 24 | 0x123456u);
  return b;
}

// The runs pixel by pixel, the plain way.
std::vector<Rect> ReferenceRuns(const TBitmap32& b, int threshold) {
  std::vector<Rect> out;
  for (int y = 0; y < b.height(); ++y) {
    int start = -1;
    for (int x = 0; x < b.width(); ++x) {
      const bool inside = static_cast<int>(b.Pixel(x, y) >> 24) > threshold;
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) {
        out.push_back(Rect{start, y, x - start, 1});
        start = -1;
      }
    }
    if (start >= 0) out.push_back(Rect{start, y, b.width() - start, 1});
  }
  return out;
}

// A plain rectangle is held without a list, and reads as the one rectangle
// it is: for its rectangles, hit tests, comparison, and runs added after it.
TEST(Region, RectangleReadsAsItsOneRectangle) {
  Region rect(Rect{2, 3, 10, 4});
  EXPECT_EQ(RectList(rect.rects()), (std::vector<Rect>{{2, 3, 10, 4}}));
  EXPECT_FALSE(rect.empty());
  EXPECT_TRUE(rect.Contains(Point{2, 3}));
  EXPECT_FALSE(rect.Contains(Point{12, 3}));

  Region cut;
  RegionFromAlpha(FromAlphas({{255, 255}}), 100, cut);
  Region two_by_one(Rect{0, 0, 2, 1});
  EXPECT_EQ(cut, two_by_one);

  rect.AddRun(0, 1, 7);
  EXPECT_EQ(RectList(rect.rects()), (std::vector<Rect>{{2, 3, 10, 4}, {0, 7, 1, 1}}));
  EXPECT_TRUE(Region(Rect{0, 0, 0, 5}).empty());
}

TEST(RegionFromAlpha, RunsOfARow) {
  struct Case {
    std::vector<int> alphas;
    int threshold;
    std::vector<std::pair<int, int>> runs;  // [left, right)
  };
  const Case cases[] = {
      {{0, 255, 255, 0, 255}, 100, {{1, 3}, {4, 5}}},
      {{100, 101, 100}, 100, {{1, 2}}},  // alpha equal to the threshold is outside
      {{0, 0, 0}, 100, {}},
      {{255, 255, 255}, 100, {{0, 3}}},
      {{1, 0, 1}, 0, {{0, 1}, {2, 3}}},
      {{255, 255}, 255, {}},
      {{0}, -1, {{0, 1}}},
  };
  for (const Case& c : cases) {
    // Put the row at y = 7, as the first row of nothing else.
    std::vector<std::vector<int>> rows(8, std::vector<int>(c.alphas.size(), 0));
    rows[7] = c.alphas;
    const Region region = RegionFromAlpha(FromAlphas(rows), c.threshold);
    std::vector<Rect> want;
    if (c.threshold < 0)
      for (int y = 0; y < 7; ++y) want.push_back(Rect{0, y, 1, 1});
    for (auto [l, r] : c.runs) want.push_back(RectLTRB(l, 7, r, 8));
    EXPECT_EQ(RectList(region.rects()), want) << "threshold " << c.threshold;
    EXPECT_EQ(region.bounds(), (Rect{0, 0, static_cast<int>(c.alphas.size()), 8}));
  }
}

TEST(RegionFromAlpha, OpaqueBitmapGivesOneRunPerRow) {
  TBitmap32 b(37, 5);
  b.Fill(0xFF000000u);
  const Region region = RegionFromAlpha(b, 100);
  ASSERT_EQ(region.rects().size(), 5u);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(region.rects()[y], (Rect{0, y, 37, 1}));
  EXPECT_TRUE(RegionFromAlpha(TBitmap32{}, 100).empty());
}

TEST(RegionFromAlpha, HoldsEveryRunOfACheckerboard) {
  // 1000 runs a row: far more than a fixed block of a few per row could hold.
  TBitmap32 b = test::MakeBitmap(2000, 3, [](int x, int y) { return (x + y) % 2 ? 0xFF000000u : 0u; });
  const Region region = RegionFromAlpha(b, 100);
  EXPECT_EQ(region.rects().size(), 3000u);
  EXPECT_TRUE(region.Contains(Point{1, 0}));
  EXPECT_FALSE(region.Contains(Point{0, 0}));
  EXPECT_TRUE(region.Contains(Point{0, 1}));
}

TEST(RegionFromAlpha, MatchesAPixelByPixelScan) {
  std::mt19937 rng(7);
  Region region;  // reused, as a window does
  for (int round = 0; round < 300; ++round) {
    const int w = std::uniform_int_distribution<int>(1, 70)(rng);
    const int h = std::uniform_int_distribution<int>(1, 4)(rng);
    const int run_length = std::uniform_int_distribution<int>(1, 20)(rng);
    std::uniform_int_distribution<int> alpha(0, 255);
    TBitmap32 b(w, h);
    int current = alpha(rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (std::uniform_int_distribution<int>(0, run_length)(rng) == 0) current = alpha(rng);
        b.SetPixel(x, y, static_cast<Pixel32>(current) << 24);
      }
    const int threshold = alpha(rng);
    RegionFromAlpha(b, threshold, region);
    ASSERT_EQ(RectList(region.rects()), ReferenceRuns(b, threshold)) << w << "x" << h << " threshold " << threshold;
  }
}

}  // namespace
}  // namespace kib
