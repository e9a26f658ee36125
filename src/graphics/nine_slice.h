#pragma once
// Nine-piece composition of a skin at another size: the corners keep their
// size, the edges stretch along their length, the centre both ways.
//
// Usage: `NineSliceComposer composer;` kept with the window, then
// `composer.Compose(window_bitmap, skin, slice)` with the window bitmap already
// at the target size. The composer keeps its index tables between calls, so a
// live resize does not allocate per frame.

#include <array>
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "graphics/bitmap32.h"
#include "graphics/stretch.h"

namespace kib {

// The inner rectangle of a skin by its edges, in picture pixels: the picture
// is cut at the columns left and right and the rows top and bottom.
struct SliceEdges {
  int left = 10;
  int top = 10;
  int right = 30;
  int bottom = 30;
  friend bool operator==(const SliceEdges&, const SliceEdges&) = default;
};

struct SlicePiece {
  Rect source;
  Rect destination;
};

// The nine (source, destination) pairs for a skin of `skin` size drawn at
// `target` size, in drawing order: top left, top, top right, left, centre,
// right, bottom left, bottom, bottom right.
std::array<SlicePiece, 9> NineSlicePieces(Size skin, const SliceEdges& slice, Size target);

class NineSliceComposer {
 public:
  // Draws the nine pieces of `skin` over all of `dst` (whose size is the
  // target size). Pieces with an empty source or destination draw nothing and
  // leave their area transparent (alpha 0); when the target is smaller than
  // the corners, later pieces overwrite earlier ones where they overlap.
  void Compose(TBitmap32& dst, const TBitmap32& skin, const SliceEdges& slice);

 private:
  // One destination-to-source table per axis over the whole target, when the
  // pieces tile the target exactly (the usual case); false otherwise.
  static bool BuildAxis(int skin_len, int cut_a, int cut_b, int target_len, std::vector<std::int32_t>& map);

  std::vector<std::int32_t> columns_;
  std::vector<std::int32_t> rows_;
  StretchScratch scratch_;
};

}  // namespace kib
