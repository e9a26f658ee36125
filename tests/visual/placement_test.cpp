/*
 * Unit tests of the pure placement helpers, which turn anchors, designed positions and window
 * growth into coordinates for buttons, edit boxes, panels and anchored children. Anchors come from
 * AnchorsFromWords and feed each of the other helpers, and Growth carries how much the window
 * exceeds its skin.
 */
#include "elements/placement.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(AnchorWords, AreCaseSensitiveSubstrings) {
  struct Case {
    const char* words;
    Anchors expected;
  } cases[] = {
      {"left,top", {true, true, false, false}},
      {"lefttop", {true, true, false, false}},
      {"bottom,right", {false, false, true, true}},
      {"Right", {false, false, false, false}},
      {"Left", {false, false, false, false}},
      {"", {false, false, false, false}},
      {"left,right,top,bottom", {true, true, true, true}},
  };
  // Only lowercase words match, anywhere in the text, so "lefttop" sets two anchors and "Right"
  // sets none.
  for (const auto& c : cases) EXPECT_EQ(AnchorsFromWords(c.words), c.expected) << c.words;
}

TEST(PlaceButton, AddsGrowthOnUnanchoredSides) {
  Growth growth{40, 30};
  EXPECT_EQ(PlaceButtonPoint(AnchorsFromWords("left,top"), 10, 20, growth), (Point{10, 20}));
  // A point moves by the growth on each axis whose left or top is not anchored: 10 + 40 = 50 and
  // 20 + 30 = 50.
  EXPECT_EQ(PlaceButtonPoint(AnchorsFromWords("bottom,right"), 10, 20, growth), (Point{50, 50}));
  EXPECT_EQ(PlaceButtonPoint(AnchorsFromWords("Right"), 10, 20, growth), (Point{50, 50}));
  // A button on a panel is given no growth: it lands at (Left, Top) whatever the window.
  EXPECT_EQ(PlaceButtonPoint(AnchorsFromWords(""), 10, 20, Growth{}), (Point{10, 20}));
}

TEST(PlaceHorizontal, FollowsAnchorsAndScalesUnanchored) {
  struct Case {
    const char* anchors;
    int left, width, dx, designed, window;
    Span expected;
  } cases[] = {
      {"left,right", 10, 100, 40, 400, 440, {10, 140}},
      {"left,right", 10, 100, -30, 400, 370, {10, 70}},  // window smaller than its skin
      {"left", 10, 100, 40, 400, 440, {10, 100}},
      {"right", 10, 100, 40, 400, 440, {50, 100}},
      {"top", 100, 80, 200, 400, 600, {150, 80}},   // proportional: 100/400*600
      {"top", 100, 80, 0, 400, 10, {2, 80}},        // 2.5 goes to the even 2
      {"top", 140, 80, 0, 400, 10, {4, 80}},        // 3.5 goes to the even 4
      {"top", 1, 80, 0, 400, 650, {2, 80}},         // 1.625 -> 2
      {"top", 100, 80, 0, 0, 650, {100, 80}},       // designed width 0 keeps Left
      {"top", -100, 80, 0, 400, 600, {-150, 80}},
  };
  // With both anchors, the width stretches by dx. With right alone, left shifts by dx. With
  // neither, left is scaled by window / designed and rounded half to even, for example 100 * 600 /
  // 400 = 150.
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceHorizontal(AnchorsFromWords(c.anchors), c.left, c.width, Growth{c.dx, 0},
                              c.designed, c.window),
              c.expected)
        << c.anchors << " left " << c.left << " window " << c.window;
  }
  // The vertical position adds dy unless top is anchored: 5 + 7 = 12.
  EXPECT_EQ(PlaceVertical(AnchorsFromWords("left"), 5, Growth{0, 7}), 12);
  EXPECT_EQ(PlaceVertical(AnchorsFromWords("top"), 5, Growth{0, 7}), 5);
}

TEST(PlaceEdit, AddressBoxWithoutBorderCoversItsMissingFrame) {
  Span span{10, 200};
  auto flat = PlaceEditBounds(EditShape::AddressFlat, span, 5, 20);
  // The flat box reaches 3 pixels out to the left and top, and is 22 wider and 6 taller: {10 - 3,
  // 5 - 3, 200 + 22, 20 + 6}.
  EXPECT_EQ(flat.bounds, (Rect{7, 2, 222, 26}));
  EXPECT_EQ(flat.item_height, 20);
  auto raised = PlaceEditBounds(EditShape::AddressThreeD, span, 5, 20);
  EXPECT_EQ(raised.bounds, (Rect{10, 5, 200, 20}));
  // The 3-D box keeps its bounds, but its item height is 20 - 6 = 14.
  EXPECT_EQ(raised.item_height, 14);
  EXPECT_EQ(PlaceEditBounds(EditShape::Plain, span, 5, 20).bounds, (Rect{10, 5, 200, 20}));
}

TEST(PlacePanel, KeepsTheDesignedOffsetFromTheMainWindow) {
  Point window{20, 30};
  Point origin{100, 50};
  // The result is the window origin plus the designed offset from the skin origin: 20 + 300 - 100
  // = 220; a right anchor adds the 40 growth.
  EXPECT_EQ(PlacePanelPoint(AnchorsFromWords("left,top"), window, origin, 300, 200, {40, 0}),
            (Point{220, 180}));
  EXPECT_EQ(PlacePanelPoint(AnchorsFromWords("right,top"), window, origin, 300, 200, {40, 0}),
            (Point{260, 180}));
  // Left of the screen's origin is a valid place.
  EXPECT_EQ(PlacePanelPoint(AnchorsFromWords("left,top"), window, origin, 50, 200, {}),
            (Point{-30, 180}));
}

TEST(MinimumSkinSize, HoldsBordersPlusTwoPixels) {
  // The result is 10 + (100 - 90) + 2 = 22 wide and 20 + (80 - 70) + 2 = 32 high.
  EXPECT_EQ(MinimumSkinSize({100, 80}, 10, 20, 90, 70), (Size{22, 32}));
}

TEST(AnchorRule, ChildFollowsItsParentsSize) {
  Rect placed{10, 20, 30, 40};
  Size parent{200, 100};
  struct Case {
    const char* anchors;
    Rect expected;
  } cases[] = {
      {"left,top", {10, 20, 30, 40}},
      {"right,bottom", {60, 40, 30, 40}},
      {"left,right,top,bottom", {10, 20, 80, 60}},
      {"top", {16, 20, 30, 40}},  // centre 25 of 200 -> 31 of 250, minus half the width
  };
  // Parent grows by 50 x 20.
  Size grown{250, 120};
  for (const auto& c : cases) {
    // The rule records the placed rect and the parent size. Follow shifts right or bottom by the
    // parent's change, or stretches when both opposite sides are anchored. It keeps an unanchored
    // child's centre at the same fraction: 25 * 250 / 200 = 31.25, which gives 31, and 31 - 15 =
    // 16.
    AnchorRule rule(AnchorsFromWords(c.anchors), placed, parent);
    EXPECT_EQ(rule.Follow(grown), c.expected) << c.anchors;
    // Back at the parent's recorded size, the child is where it was placed.
    EXPECT_EQ(rule.Follow(parent), placed) << c.anchors;
  }
}

}  // namespace
}  // namespace kib
