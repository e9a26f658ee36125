#pragma once
// Opaque nearest-neighbour copies between 32-bit bitmaps: all four channels
// are copied, nothing is blended.
//
// Usage: `StretchDraw(window_bitmap, dst_rect, skin, src_rect);` Rectangles
// with no width or height draw nothing; parts of either rectangle that lie
// outside their bitmap are skipped (a destination pixel is written only when
// it lies inside `dst` and the source pixel it maps to lies inside `src`).

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "graphics/bitmap32.h"

namespace kib {

// A rectangle from its edges (right and bottom exclusive).
// Extents that do not fit an int (edges from hostile input) are clamped.
Rect RectLTRB(int left, int top, int right, int bottom);

// The source coordinate that destination coordinate `index` (0-based within a
// destination span of `dst_len`) takes from a source span of `src_len`
// starting at `src_start`: the source pixel under the centre of the
// destination pixel. Identity when both lengths are equal.
// `src_len` and `dst_len` are positive; `index` is not negative.
inline long long NearestSource(int src_start, int src_len, int dst_len, long long index) {
  // 128-bit product: index and src_len may each come close to 2^31.
  __extension__ using Wide = __int128;
  const Wide num = (Wide{2} * index + 1) * src_len;
  return src_start + static_cast<long long>(num / (Wide{2} * dst_len));
}

// Reusable index tables, so that drawing every frame does not allocate.
struct StretchScratch {
  std::vector<std::int32_t> columns;
};

void StretchDraw(TBitmap32& dst, const Rect& dst_rect, const TBitmap32& src, const Rect& src_rect,
                 StretchScratch& scratch);
void StretchDraw(TBitmap32& dst, const Rect& dst_rect, const TBitmap32& src, const Rect& src_rect);

// Copies `src` at its own size to (x, y) of `dst`, clipped.
void DrawAt(TBitmap32& dst, int x, int y, const TBitmap32& src);

// Copies `src_row` into `dst_row` through a column table (`columns[i]` is the
// source index of destination pixel i).
void GatherRow(std::uint32_t* dst_row, const std::uint32_t* src_row, const std::int32_t* columns, int count);

}  // namespace kib
