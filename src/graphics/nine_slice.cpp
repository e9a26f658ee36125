#include "graphics/nine_slice.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kib {

std::array<SlicePiece, 9> NineSlicePieces(Size skin, const SliceEdges& s, Size target) {
  const int gw = skin.width, gh = skin.height, w = target.width, h = target.height;
  // The far cuts move with the growth; 64-bit first, then clamped, because
  // hostile edges could push them past the int range.
  auto moved = [](int cut, int full_target, int full_skin) {
    const long long v = static_cast<long long>(cut) + full_target - full_skin;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  };
  const int r2 = moved(s.right, w, gw);
  const int b2 = moved(s.bottom, h, gh);
  return {{
      {RectLTRB(0, 0, s.left, s.top), RectLTRB(0, 0, s.left, s.top)},
      {RectLTRB(s.left, 0, s.right, s.top), RectLTRB(s.left, 0, r2, s.top)},
      {RectLTRB(s.right, 0, gw, s.top), RectLTRB(r2, 0, w, s.top)},
      {RectLTRB(0, s.top, s.left, s.bottom), RectLTRB(0, s.top, s.left, b2)},
      {RectLTRB(s.left, s.top, s.right, s.bottom), RectLTRB(s.left, s.top, r2, b2)},
      {RectLTRB(s.right, s.top, gw, s.bottom), RectLTRB(r2, s.top, w, b2)},
      {RectLTRB(0, s.bottom, s.left, gh), RectLTRB(0, b2, s.left, h)},
      {RectLTRB(s.left, s.bottom, s.right, gh), RectLTRB(s.left, b2, r2, h)},
      {RectLTRB(s.right, s.bottom, gw, gh), RectLTRB(r2, b2, w, h)},
  }};
}

bool NineSliceComposer::BuildAxis(int skin_len, int a, int b, int target_len, std::vector<std::int32_t>& map) {
  // The three source spans [0, a), [a, b), [b, skin_len) must lie inside the
  // skin in order, the destination spans [0, a), [a, b2), [b2, target_len)
  // likewise, and a stretched middle span needs a source to draw from.
  const long long b2 = static_cast<long long>(b) + target_len - skin_len;
  if (a < 0 || a > b || b > skin_len || b2 < a || b2 > target_len) return false;
  if (b2 > a && b == a) return false;
  map.resize(static_cast<std::size_t>(target_len));
  int i = 0;
  for (; i < a; ++i) map[i] = i;
  const int mid_dst = static_cast<int>(b2) - a;
  for (int k = 0; k < mid_dst; ++k, ++i) map[i] = static_cast<std::int32_t>(NearestSource(a, b - a, mid_dst, k));
  for (int k = b; i < target_len; ++i, ++k) map[i] = k;
  return true;
}

void NineSliceComposer::Compose(TBitmap32& dst, const TBitmap32& skin, const SliceEdges& slice) {
  if (dst.empty() || skin.empty()) return;
  const int w = dst.width(), h = dst.height();
  if (!BuildAxis(skin.width(), slice.left, slice.right, w, columns_) ||
      !BuildAxis(skin.height(), slice.top, slice.bottom, h, rows_)) {
    // Overlapping or inverted pieces, or a slice outside the picture: draw
    // them one by one, in order, over a transparent ground, so that what no
    // piece covers falls outside the window's outline instead of showing
    // whatever the bitmap held before.
    dst.Fill(0);
    for (const SlicePiece& piece : NineSlicePieces(Size{skin.width(), skin.height()}, slice, Size{w, h}))
      StretchDraw(dst, piece.destination, skin, piece.source, scratch_);
    return;
  }
  // The pieces tile the target: each destination row is one source row
  // through the combined column table, and a row that repeats the previous
  // source row is a copy of the row just made.
  const bool same_width = w == skin.width();
  const std::size_t row_bytes = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const int sy = rows_[y];
    std::uint32_t* out = dst.Row(y);
    if (y > 0 && sy == rows_[y - 1]) {
      std::memcpy(out, dst.Row(y - 1), row_bytes);
    } else if (same_width) {
      std::memcpy(out, skin.Row(sy), row_bytes);
    } else {
      GatherRow(out, skin.Row(sy), columns_.data(), w);
    }
  }
}

}  // namespace kib
