/*
 * Scales a picture with a box filter in two steps. AreaTaps builds, separately for columns and for
 * rows, a table of the source pixels under each destination pixel and the share each covers.
 * ResampleArea then walks each destination row: for every row tap and every column tap it adds the
 * source pixel into seven running sums for that destination pixel, then turns the sums into one
 * pixel. Colour is averaged with alpha as its weight, and alpha is the average coverage.
 */
#include "graphics/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kib {

namespace {

struct Tap {
  int source;
  float weight;
};

// For each destination index, the source indices under it and the share of
// the destination pixel each covers (the shares add up to 1).
struct Taps {
  std::vector<int> first;  // per destination: index into taps, size + 1 entries
  std::vector<Tap> taps;
};

// Example, 3 sources to 2 destinations: the step is 1.5. Destination 0 spans 0..1.5, so it gets
// source 0 at weight 1/1.5 ≈ 0.667 and source 1 at 0.5/1.5 ≈ 0.333. Destination 1 gets source 1 at
// 0.333 and source 2 at 0.667.
Taps AreaTaps(int src_len, int dst_len) {
  Taps t;
  t.first.reserve(static_cast<std::size_t>(dst_len) + 1);
  const double step = static_cast<double>(src_len) / dst_len;
  for (int i = 0; i < dst_len; ++i) {
    t.first.push_back(static_cast<int>(t.taps.size()));
    const double from = i * step, to = (i + 1) * step;
    const int j_begin = static_cast<int>(std::floor(from));
    // The limit keeps floating-point rounding of the last span's end from reaching a source index
    // past the end.
    const int j_end = std::min(src_len, static_cast<int>(std::ceil(to)));
    for (int j = j_begin; j < j_end; ++j) {
      const double overlap = std::min<double>(to, j + 1) - std::max<double>(from, j);
      // Near-zero overlaps come from a span edge landing on a whole number; they are dropped so
      // that no tap has a weight of nothing.
      if (overlap > 1e-9) t.taps.push_back(Tap{j, static_cast<float>(overlap / step)});
    }
  }
  t.first.push_back(static_cast<int>(t.taps.size()));
  return t;
}

// Rounds to the nearest whole value and holds it within a byte's range, 0..255.
std::uint32_t Channel(float value) {
  return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

TBitmap32 ResampleArea(const TBitmap32& src, Size size) {
  if (src.empty() || size.width <= 0 || size.height <= 0) return TBitmap32();
  // Same size: the picture is returned unchanged, without filtering.
  if (size.width == src.width() && size.height == src.height()) return src;
  const Taps columns = AreaTaps(src.width(), size.width);
  const Taps rows = AreaTaps(src.height(), size.height);
  TBitmap32 out(size.width, size.height);
  out.set_draw_mode(src.draw_mode());
  // Per destination pixel of one row: alpha-weighted colour (3), coverage,
  // plain colour (3).
  std::vector<float> acc(static_cast<std::size_t>(size.width) * 7);
  for (int y = 0; y < size.height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int r = rows.first[y]; r < rows.first[y + 1]; ++r) {
      const Tap& ty = rows.taps[r];
      const Pixel32* line = src.Row(ty.source);
      for (int x = 0; x < size.width; ++x) {
        float* a = &acc[static_cast<std::size_t>(x) * 7];
        for (int c = columns.first[x]; c < columns.first[x + 1]; ++c) {
          const Tap& tx = columns.taps[c];
          const Pixel32 p = line[tx.source];
          const float w = tx.weight * ty.weight;
          const float red = static_cast<float>((p >> 16) & 0xFF);
          const float green = static_cast<float>((p >> 8) & 0xFF);
          const float blue = static_cast<float>(p & 0xFF);
          const float cover = w * static_cast<float>(p >> 24) / 255.0f;
          a[0] += cover * red;
          a[1] += cover * green;
          a[2] += cover * blue;
          a[3] += cover;
          a[4] += w * red;
          a[5] += w * green;
          a[6] += w * blue;
        }
      }
    }
    Pixel32* dst = out.Row(y);
    for (int x = 0; x < size.width; ++x) {
      const float* a = &acc[static_cast<std::size_t>(x) * 7];
      // Where every source pixel is fully transparent, there is no alpha weight to divide by, so
      // the plain weighted colour in a[4..6] is used.
      const bool covered = a[3] > 1e-6f;
      const float red = covered ? a[0] / a[3] : a[4];
      const float green = covered ? a[1] / a[3] : a[5];
      const float blue = covered ? a[2] / a[3] : a[6];
      dst[x] = (Channel(a[3] * 255.0f) << 24) | (Channel(red) << 16) | (Channel(green) << 8) | Channel(blue);
    }
  }
  return out;
}

}  // namespace kib
