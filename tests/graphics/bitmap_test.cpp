/*
 * Tests for TBitmap32, a bitmap of 32-bit pixels. They cover sizes that collapse to empty,
 * FillRect clipping, the B, G, R, A byte layout of views, ResetAlpha, and length checks in
 * AssignPixels. They also cover observer callbacks around BeginUpdate/EndUpdate and copies that
 * share pixels until one of them writes. Each test builds its own bitmaps, and its observers are
 * local structs that only count callbacks.
 */
#include "graphics/bitmap32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cstring>

#include "doubles.h"

namespace kib {
namespace {

TEST(Bitmap32, SizesBelowOneMakeAnEmptyBitmap) {
  struct Case {
    int w, h, want_w, want_h;
  };
  // Any width or height of zero or below gives 0x0 in both dimensions, not just in the bad one.
  for (const Case c : {Case{0, 5, 0, 0}, Case{5, 0, 0, 0}, Case{-3, 4, 0, 0}, Case{4, -3, 0, 0}, Case{1, 1, 1, 1},
                       Case{3, 2, 3, 2}}) {
    // Starting at 7x7 means SetSize has to clear an existing size rather than keep a default empty
    // one.
    TBitmap32 b(7, 7);
    b.SetSize(c.w, c.h);
    EXPECT_EQ(b.width(), c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(b.height(), c.want_h) << c.w << "x" << c.h;
    EXPECT_EQ(b.empty(), c.want_w == 0);
    EXPECT_EQ(b.PixelCount(), static_cast<std::size_t>(c.want_w) * c.want_h);
  }
}

TEST(Bitmap32, FillRectClipsToTheBitmap) {
  struct Case {
    Rect rect;
    int filled;
  };
  // Rect is left, top, width, height. For example, {-5,-5,7,7} spans -5..1 and clips to 0..1 on
  // each axis, giving 2x2 = 4 pixels. {3,3,10,10} keeps only (3,3). In {2,2,INT_MAX,INT_MAX}, left
  // + width exceeds INT_MAX, yet 2x2 = 4 pixels are still expected.
  const Case cases[] = {
      {{1, 1, 2, 2}, 4},           {{-5, -5, 7, 7}, 4},       {{3, 3, 10, 10}, 1},
      {{4, 0, 5, 5}, 0},           {{0, 0, -2, 3}, 0},        {{-2147483647, 0, 2147483647, 1}, 0},
      {{2, 2, 2147483647, 2147483647}, 4}, {{0, 0, 4, 4}, 16},
  };
  for (const Case& c : cases) {
    TBitmap32 b(4, 4);
    b.Fill(0);
    b.FillRect(c.rect, 1);
    int filled = 0;
    for (Pixel32 p : b.Pixels()) filled += p == 1;
    EXPECT_EQ(filled, c.filled) << c.rect.left << "," << c.rect.top << " " << c.rect.width << "x" << c.rect.height;
  }
}

TEST(Bitmap32, PixelsAreStoredAsBlueGreenRedAlphaBytes) {
  TBitmap32 b(2, 1);
  b.SetPixel(1, 0, 0x80112233u);  // alpha 0x80, red 0x11, green 0x22, blue 0x33
  const platform::PixelView view = b.View();
  // The stride is bytes per row: 2 pixels × 4 bytes = 8.
  EXPECT_EQ(view.stride, 8);
  const std::uint8_t want[] = {0x33, 0x22, 0x11, 0x80};
  // Pixel 1 starts at byte 4 of the row.
  EXPECT_EQ(std::memcmp(view.bits + 4, want, 4), 0);
  // A view of the top-left part keeps the full stride.
  TBitmap32 big(10, 10);
  // The requested height of 20 is cut to the bitmap's 10, and the stride stays 10 × 4 = 40 bytes.
  const platform::PixelView part = big.View(4, 20);
  EXPECT_EQ(part.width, 4);
  EXPECT_EQ(part.height, 10);
  EXPECT_EQ(part.stride, 40);
}

TEST(Bitmap32, ResetAlphaKeepsColours) {
  TBitmap32 b(2, 1);
  b.SetPixel(0, 0, 0x00123456u);
  b.SetPixel(1, 0, 0x7FABCDEFu);
  b.ResetAlpha();
  // Alpha becomes 0xFF whether it was 0x00 or 0x7F, and the low 24 bits stay as they were.
  EXPECT_EQ(b.Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(b.Pixel(1, 0), 0xFFABCDEFu);
}

TEST(Bitmap32, AssignPixelsRejectsDataOfTheWrongLength) {
  TBitmap32 b(2, 2);
  b.Fill(7);
  // 23 bytes, one short of the 3 × 2 × 4 = 24 that a 3x2 bitmap needs.
  std::vector<std::uint8_t> bytes(3 * 2 * 4 - 1);
  EXPECT_FALSE(b.AssignPixels(3, 2, bytes));
  EXPECT_FALSE(b.AssignPixels(-1, 2, bytes));
  // A rejected call leaves both the size and the pixels as they were.
  EXPECT_EQ(b.width(), 2);
  EXPECT_EQ(b.Pixel(1, 1), 7u);
  // The overload that takes a vector by rvalue rejects it in the same way.
  EXPECT_FALSE(b.AssignPixels(3, 2, std::vector<std::uint8_t>(bytes)));
  EXPECT_EQ(b.width(), 2);
  EXPECT_EQ(b.Pixel(1, 1), 7u);
  // Now exactly 24 bytes, so the same call succeeds.
  bytes.push_back(0);
  EXPECT_TRUE(b.AssignPixels(3, 2, bytes));
  EXPECT_EQ(b.width(), 3);
}

// Copied from a span or taken over from a vector, the bytes B, G, R, A of
// each pixel read as 0xAARRGGBB, rows top to bottom.
TEST(Bitmap32, AssignedPixelsReadInTheirByteOrder) {
  // 16 bytes for 2x2 pixels. For example, the bytes 11 22 33 44 read as 0x44332211.
  const std::vector<std::uint8_t> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                           0x99, 0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03, 0x04};
  for (bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken over" : "copied");
    TBitmap32 b;
    struct Counter final : BitmapObserver {
      int resizes = 0;
      void BitmapChanged(TBitmap32&) override {}
      void BitmapResized(TBitmap32&) override { ++resizes; }
    } counter;
    b.set_observer(&counter);
    EXPECT_TRUE(taken ? b.AssignPixels(2, 2, std::vector<std::uint8_t>(bytes)) : b.AssignPixels(2, 2, bytes));
    // Going from empty to 2x2 counts as exactly one resize.
    EXPECT_EQ(counter.resizes, 1);
    // The counter is declared after b and is destroyed first, so detaching it leaves b with no
    // pointer to it.
    b.set_observer(nullptr);
    EXPECT_EQ(b.Pixel(0, 0), 0x44332211u);
    EXPECT_EQ(b.Pixel(1, 0), 0x88776655u);
    EXPECT_EQ(b.Pixel(0, 1), 0xCCBBAA99u);
    EXPECT_EQ(b.Pixel(1, 1), 0x04030201u);
    // Still a bitmap like any other: it shrinks and grows again.
    b.SetSize(1, 1);
    b.SetSize(3, 3);
    b.Fill(5);
    EXPECT_EQ(b.Pixel(2, 2), 5u);
  }
}

// The two BeginUpdate calls nest: changes stay silent until both are closed, while resizes are
// reported even inside them.
TEST(Bitmap32, SuspendedChangesAreNotReportedButSizeChangesAre) {
  TBitmap32 b(2, 2);
  struct Counter final : BitmapObserver {
    int changes = 0, resizes = 0;
    void BitmapChanged(TBitmap32&) override { ++changes; }
    void BitmapResized(TBitmap32&) override { ++resizes; }
  } counter;
  int& changes = counter.changes;
  int& resizes = counter.resizes;
  b.set_observer(&counter);
  b.BeginUpdate();
  b.BeginUpdate();
  b.SetSize(3, 3);
  b.Changed();
  // One level is still open, so the Changed on the next line is not reported.
  b.EndUpdate();
  b.Changed();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(resizes, 1);
  b.EndUpdate();
  b.Changed();
  // Only the Changed after the last EndUpdate counts, so EndUpdate does not replay the changes it
  // suppressed.
  EXPECT_EQ(changes, 1);
  // Assign reports one change, plus a resize when the size differs.
  TBitmap32 other(5, 1);
  // b is 3x3 and other is 5x1, so this gives one change and one resize.
  b.Assign(other);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(resizes, 2);
  // The sizes now match, so no further resize is reported.
  b.Assign(other);
  EXPECT_EQ(resizes, 2);
}

// Copies share their pixels; whichever bitmap writes first, by any of the
// writing calls, takes its own copy and leaves the other as it was.
TEST(Bitmap32, CopiesShareTheirPixelsUntilOneWrites) {
  struct Case {
    const char* write;
    std::function<void(TBitmap32&)> apply;
  };
  const Case cases[] = {
      {"SetPixel", [](TBitmap32& b) { b.SetPixel(1, 1, 9); }},
      {"Row", [](TBitmap32& b) { b.Row(1)[1] = 9; }},
      {"Pixels", [](TBitmap32& b) { b.Pixels()[3] = 9; }},
      {"Fill", [](TBitmap32& b) { b.Fill(9); }},
      {"FillRect", [](TBitmap32& b) { b.FillRect(Rect{1, 1, 1, 1}, 9); }},
      {"ResetAlpha", [](TBitmap32& b) { b.ResetAlpha(); }},
      {"SetSize", [](TBitmap32& b) { b.SetSize(1, 1); b.Fill(9); }},
      {"AssignPixels", [](TBitmap32& b) { b.AssignPixels(2, 2, std::vector<std::uint8_t>(16, 9)); }},
  };
  for (const Case& c : cases) {
    for (bool write_the_copy : {true, false}) {
      SCOPED_TRACE(std::string(c.write) + (write_the_copy ? " on the copy" : " on the original"));
      TBitmap32 original(2, 2);
      original.Fill(0x00000005u);  // alpha 0, so that ResetAlpha writes
      TBitmap32 copy(original);
      // A third sharer that is never written, checked to stay intact whichever of the other two
      // writes.
      TBitmap32 assigned;
      assigned.Assign(original);
      EXPECT_TRUE(copy.SharesPixelsWith(original));
      EXPECT_TRUE(assigned.SharesPixelsWith(original));
      TBitmap32& written = write_the_copy ? copy : original;
      const TBitmap32& kept = write_the_copy ? original : copy;
      c.apply(written);
      EXPECT_FALSE(written.SharesPixelsWith(kept));
      EXPECT_NE(written.Pixel(written.width() - 1, written.height() - 1), 0x00000005u);
      // The cast gives both list entries the type const TBitmap32*, so the initializer list can
      // deduce one element type.
      for (const TBitmap32* untouched : {&kept, static_cast<const TBitmap32*>(&assigned)}) {
        EXPECT_EQ(untouched->width(), 2);
        for (Pixel32 p : untouched->Pixels()) EXPECT_EQ(p, 0x00000005u);
      }
    }
  }
}

// Reading never copies: a bitmap that is only read keeps sharing.
TEST(Bitmap32, ReadingAndOpaqueResetAlphaKeepSharing) {
  TBitmap32 original(3, 2);
  original.Fill(0xFF102030u);
  TBitmap32 copy(original);
  // Through a const reference, the const overloads of Row and Pixels are chosen.
  const TBitmap32& view = copy;
  EXPECT_EQ(view.Row(1)[2], 0xFF102030u);
  EXPECT_EQ(view.Pixels().size(), 6u);
  // (5,5) lies outside the 3x2 bitmap, so PixelChecked returns 0.
  EXPECT_EQ(copy.PixelChecked(5, 5), 0u);
  copy.ResetAlpha();  // every alpha is 255 already
  // Setting the current size again counts as a read here and keeps sharing.
  copy.SetSize(3, 2);
  EXPECT_TRUE(copy.SharesPixelsWith(original));
}

}  // namespace
}  // namespace kib
