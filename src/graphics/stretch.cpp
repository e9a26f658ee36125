/*
 * Makes opaque nearest-neighbour copies between 32-bit bitmaps. StretchDraw first clips the
 * destination rectangle to `dst`. It then fills a reusable column table from NearestSource for
 * that span and walks the destination rows. Each row either repeats the previous output row, is
 * one memcpy of consecutive source pixels, or is gathered pixel by pixel through GatherRow. DrawAt
 * and the scratch-free overload both end up in that one routine.
 */
#include "graphics/stretch.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/thread_own.h"

namespace kib {

Rect RectLTRB(int left, int top, int right, int bottom) {
  auto extent = [](int from, int to) {
    // The difference is taken in 64 bits, so edges such as left -10 and right INT_MAX cannot
    // overflow; the result is clamped back into int.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, INT_MIN, INT_MAX));
  };
  return Rect{left, top, extent(left, right), extent(top, bottom)};
}

void GatherRow(std::uint32_t* dst_row, const std::uint32_t* src_row, const std::int32_t* columns, int count) {
  int i = 0;
  // Four loads, then four stores per step; the loop below finishes the last count % 4 pixels.
  for (; i + 4 <= count; i += 4) {
    const std::uint32_t a = src_row[columns[i]];
    const std::uint32_t b = src_row[columns[i + 1]];
    const std::uint32_t c = src_row[columns[i + 2]];
    const std::uint32_t d = src_row[columns[i + 3]];
    dst_row[i] = a;
    dst_row[i + 1] = b;
    dst_row[i + 2] = c;
    dst_row[i + 3] = d;
  }
  for (; i < count; ++i) dst_row[i] = src_row[columns[i]];
}

void StretchDraw(TBitmap32& dst, const Rect& dst_rect, const TBitmap32& src, const Rect& src_rect,
                 StretchScratch& scratch) {
  if (dst_rect.empty() || src_rect.empty() || dst.empty() || src.empty()) return;
  // Destination span that lies inside the bitmap; 64-bit to survive huge rectangles.
  const long long x_begin = std::max<long long>(dst_rect.left, 0);
  const long long x_end = std::min<long long>(static_cast<long long>(dst_rect.left) + dst_rect.width, dst.width());
  const long long y_begin = std::max<long long>(dst_rect.top, 0);
  const long long y_end = std::min<long long>(static_cast<long long>(dst_rect.top) + dst_rect.height, dst.height());
  if (x_begin >= x_end || y_begin >= y_end) return;

  // Column table for the visible span; columns whose source lies outside the
  // source bitmap cut the span down to the inner run that has a source.
  auto& columns = scratch.columns;
  columns.clear();
  // Stays -1 when no visible column maps inside `src`, which then draws nothing.
  int first = -1;  // first destination x with a source
  for (long long x = x_begin; x < x_end; ++x) {
    const long long sx = NearestSource(src_rect.left, src_rect.width, dst_rect.width, x - dst_rect.left);
    if (sx < 0 || sx >= src.width()) {
      if (first >= 0) break;  // the mapping is monotonic: no source further right
      continue;
    }
    if (first < 0) first = static_cast<int>(x);
    columns.push_back(static_cast<std::int32_t>(sx));
  }
  if (first < 0) return;
  const int count = static_cast<int>(columns.size());
  // Neighbouring columns differ either all by at most 1 or all by at least 1, so a span of count-1
  // means consecutive sources: columns 5..9 for count 5 is one memcpy per row.
  const bool identity = columns.back() - columns.front() == count - 1;

  // The starting -1 keeps the first drawn row from copying a row that was never written.
  int previous_sy = -1;
  int previous_y = -1;
  for (long long y = y_begin; y < y_end; ++y) {
    const long long source_y = NearestSource(src_rect.top, src_rect.height, dst_rect.height, y - dst_rect.top);
    if (source_y < 0 || source_y >= src.height()) continue;
    const int sy = static_cast<int>(source_y);
    std::uint32_t* out = dst.Row(static_cast<int>(y)) + first;
    // At a 2x vertical stretch, destination rows 0 and 1 both take source row 0, so row 1 copies
    // row 0's output instead of gathering again.
    if (sy == previous_sy) {
      // Enlarged vertically: this row repeats the one just drawn.
      std::memcpy(out, dst.Row(previous_y) + first, static_cast<std::size_t>(count) * 4);
    } else if (identity) {
      std::memcpy(out, src.Row(sy) + columns.front(), static_cast<std::size_t>(count) * 4);
    } else {
      GatherRow(out, src.Row(sy), columns.data(), count);
    }
    previous_sy = sy;
    previous_y = static_cast<int>(y);
  }
}

void StretchDraw(TBitmap32& dst, const Rect& dst_rect, const TBitmap32& src, const Rect& src_rect) {
  StretchDraw(dst, dst_rect, src, src_rect, ThreadOwn<StretchScratch>());
}

void DrawAt(TBitmap32& dst, int x, int y, const TBitmap32& src) {
  // Source and destination sizes are equal, so NearestSource maps each pixel to itself and only
  // clipping applies.
  StretchDraw(dst, Rect{x, y, src.width(), src.height()}, src, src.BoundsRect());
}

}  // namespace kib
