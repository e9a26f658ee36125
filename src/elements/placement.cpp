/*
 * Places elements with integer arithmetic that cannot overflow: sums go through 64 bits, and every
 * result is clamped into the int range, with NaN becoming 0. The button, label, edit, panel and
 * skin-size rules are one-shot formulas of their inputs. AnchorRule instead keeps the child's
 * rectangle and the parent's size from when the child was placed. Follow then measures every later
 * parent size against those kept values.
 */
#include "elements/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kib {

namespace {

int ClampToInt(double value) {
  if (!(value == value)) return 0;  // NaN
  // Values at or beyond the int limits saturate, because converting an out-of-range double to int
  // is undefined.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

// Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4.
int RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;
  double rounded = floor;
  if (fraction > 0.5) {
    rounded = floor + 1;
  } else if (fraction == 0.5) {
    // Negative halves also go to the even neighbour: for -2.5, floor is -3 and fmod(-3, 2) is -1,
    // so the result is -2.
    rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
  }
  return ClampToInt(rounded);
}

// Sums in 64 bits so that extreme project values wrap nowhere.
int Add(long long a, long long b) { return ClampToInt(static_cast<double>(a + b)); }

}  // namespace

Anchors AnchorsFromWords(std::string_view words) {
  auto has = [words](std::string_view word) { return words.find(word) != std::string_view::npos; };
  return Anchors{has("left"), has("top"), has("right"), has("bottom")};
}

Point PlaceButtonPoint(const Anchors& anchors, int left, int top, Growth growth) {
  return Point{anchors.left ? left : Add(left, growth.dx), anchors.top ? top : Add(top, growth.dy)};
}

Span PlaceHorizontal(const Anchors& anchors, int left, int width, Growth growth,
                     int designed_width, int window_width) {
  if (anchors.left && anchors.right) return Span{left, Add(width, growth.dx)};
  if (anchors.left) return Span{left, width};
  if (anchors.right) return Span{Add(left, growth.dx), width};
  // Guards the division below, so that a zero designed width cannot give an infinite or NaN
  // position.
  if (designed_width <= 0) return Span{left, width};
  // Example: left 50, designed width 400, window width 500 gives 62.5, which rounds to 62.
  double scaled = (static_cast<double>(left) / designed_width) * window_width;
  return Span{RoundHalfEven(scaled), width};
}

int PlaceVertical(const Anchors& anchors, int top, Growth growth) {
  return anchors.top ? top : Add(top, growth.dy);
}

EditPlacement PlaceEditBounds(EditShape shape, Span span, int y, int height) {
  switch (shape) {
    case EditShape::Plain:
      return EditPlacement{Rect{span.x, y, span.width, height}, 0};
    case EditShape::AddressThreeD:
      return EditPlacement{Rect{span.x, y, span.width, height}, height - 6};
    case EditShape::AddressFlat:
      // Example: span x 10, width 100, y 20, height 21 gives bounds {7, 17, 122, 27} and an item
      // height of 21.
      return EditPlacement{
          Rect{Add(span.x, -3), Add(y, -3), Add(span.width, 22), Add(height, 6)}, height};
  }
  return {};
}

Point PlacePanelPoint(const Anchors& anchors, Point window, Point origin, int left, int top,
                      Growth growth) {
  // Example: window at (300, 200), origin (0, 0), left 50, top 10, growth (20, 0). Anchored left
  // and top this gives (350, 210); unanchored on the left it gives (370, 210).
  long long x = static_cast<long long>(window.x) - origin.x + left;
  long long y = static_cast<long long>(window.y) - origin.y + top;
  if (!anchors.left) x += growth.dx;
  if (!anchors.top) y += growth.dy;
  return Point{ClampToInt(static_cast<double>(x)), ClampToInt(static_cast<double>(y))};
}

Size MinimumSkinSize(Size bitmap, int inner_left, int inner_top, int inner_right,
                     int inner_bottom) {
  // Example: a bitmap 200 wide with inner_left 10 and inner_right 190 needs 200 - 190 + 10 + 2 =
  // 22 pixels.
  long long w = static_cast<long long>(bitmap.width) - inner_right + inner_left + 2;
  long long h = static_cast<long long>(bitmap.height) - inner_bottom + inner_top + 2;
  return Size{ClampToInt(static_cast<double>(w)), ClampToInt(static_cast<double>(h))};
}

AnchorRule::AnchorRule(const Anchors& anchors, const Rect& placed, Size parent)
    : recorded_(true), anchors_(anchors), placed_(placed), parent_(parent) {}

Rect AnchorRule::Follow(Size parent) const {
  Rect r = placed_;
  // The deltas are taken against the parent size kept at placement, not the previous call, so
  // repeated Follow calls never accumulate.
  int ddx = parent.width - parent_.width;
  int ddy = parent.height - parent_.height;
  if (anchors_.left && anchors_.right) {
    // A parent that shrinks below the child's stretch leaves a width of 0, never a negative one.
    r.width = std::max(0, Add(placed_.width, ddx));
  } else if (anchors_.right) {
    r.left = Add(placed_.left, ddx);
  } else if (!anchors_.left && parent_.width > 0) {
    // Example: left 90, width 20 gives centre 100; with the parent going from 400 to 600,
    // floor(100 * 600 / 400) = 150, minus 10 gives left 140. A child anchored on the left only
    // keeps its rectangle unchanged.
    double centre = placed_.left + placed_.width / 2;
    r.left = ClampToInt(std::floor(centre * parent.width / parent_.width)) - placed_.width / 2;
  }
  if (anchors_.top && anchors_.bottom) {
    r.height = std::max(0, Add(placed_.height, ddy));
  } else if (anchors_.bottom) {
    r.top = Add(placed_.top, ddy);
  } else if (!anchors_.top && parent_.height > 0) {
    double centre = placed_.top + placed_.height / 2;
    r.top = ClampToInt(std::floor(centre * parent.height / parent_.height)) - placed_.height / 2;
  }
  return r;
}

}  // namespace kib
