#pragma once
// Where the visual elements land: anchor words, the placement rules of
// buttons, labels, edit boxes and panels against the main window's growth,
// and how an anchored control follows its parent when the parent is resized.
// Pure functions of numbers, so every rule can be checked without a window.

#include <string_view>

#include "base/geometry.h"

namespace kib {

struct Anchors {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;
  friend bool operator==(const Anchors&, const Anchors&) = default;
};

// Each of "left", "top", "right", "bottom" is on exactly when it occurs in the
// value as written (case-sensitive): "left,top" and "lefttop" both give left
// and top, "Left" gives none.
Anchors AnchorsFromWords(std::string_view words);

// How much larger the main window is than its skin bitmap (negative when smaller).
struct Growth {
  int dx = 0;
  int dy = 0;
};

// Position of a button in its parent. Buttons on panels pass a zero growth.
Point PlaceButtonPoint(const Anchors& anchors, int left, int top, Growth growth);

// Horizontal position and width shared by labels and edit boxes. Unanchored
// on both sides, the position scales with the window: left * window_width /
// designed_width, rounded to the nearest integer with halves going to the
// even neighbour. A designed width of 0 (or less) keeps the position at `left`.
struct Span {
  int x = 0;
  int width = 0;
  friend bool operator==(const Span&, const Span&) = default;
};
Span PlaceHorizontal(const Anchors& anchors, int left, int width, Growth growth,
                     int designed_width, int window_width);
int PlaceVertical(const Anchors& anchors, int top, Growth growth);

// Bounds of an edit box, and of an address box with or without its 3-D
// border: without it the box is pushed out by the border it does not draw
// (3 pixels each side) and by the drop-down button (16 more pixels).
struct EditPlacement {
  Rect bounds;
  int item_height = 0;  // address boxes only
};
enum class EditShape { Plain, AddressThreeD, AddressFlat };
EditPlacement PlaceEditBounds(EditShape shape, Span span, int y, int height);

// Screen position of a relative or menu panel: the main window's position
// plus the panel's offset from the designed origin, shifted by the growth on
// the sides that are not anchored.
Point PlacePanelPoint(const Anchors& anchors, Point window, Point origin, int left, int top,
                      Growth growth);

// The smallest size of the main window that still holds the skin's borders
// around two pixels of its stretchable middle.
Size MinimumSkinSize(Size bitmap, int inner_left, int inner_top, int inner_right,
                     int inner_bottom);

// How a child keeps its place while its parent changes size: recorded when the
// child is placed, replayed on every later parent size. Anchored on both
// sides the child stretches; on the far side only it keeps its distance to
// that side; on neither it keeps its centre at the same fraction of the parent.
class AnchorRule {
 public:
  AnchorRule() = default;
  AnchorRule(const Anchors& anchors, const Rect& placed, Size parent);
  // False until the child was placed in a parent of known size.
  bool recorded() const { return recorded_; }
  Rect Follow(Size parent) const;

 private:
  bool recorded_ = false;
  Anchors anchors_;
  Rect placed_;
  Size parent_;
};

}  // namespace kib
