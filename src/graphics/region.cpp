#include "graphics/region.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kib {

void Region::SetRect(const Rect& rect) {
  rects_.clear();
  bounds_ = rect;
  whole_ = !rect.empty();
}

void Region::Clear(const Rect& bounds) {
  rects_.clear();
  bounds_ = bounds;
  whole_ = false;
}

bool Region::Contains(Point p) const {
  const auto rects = this->rects();
  return std::any_of(rects.begin(), rects.end(), [p](const Rect& r) { return r.contains(p); });
}

namespace {

// Finds, from x, the first pixel whose "inside" state is `wanted`; width when
// none. Skins are mostly long runs, so the scan tests 16 pixels at a time and
// only looks at single pixels around a change.
int FindState(const std::uint32_t* row, int x, int width, bool wanted, int threshold) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi32(threshold);
  const int flip = wanted ? 0 : 0xFFFF;
  for (; x + 16 <= width; x += 16) {
    auto inside_mask = [&](int offset) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + offset));
      const __m128i alpha = _mm_srli_epi32(v, 24);
      return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(alpha, limit)));
    };
    const int mask = inside_mask(0) | (inside_mask(4) << 4) | (inside_mask(8) << 8) | (inside_mask(12) << 12);
    const int hits = mask ^ flip;
    if (hits != 0) return x + std::countr_zero(static_cast<unsigned>(hits));
  }
#endif
  for (; x < width; ++x) {
    const bool inside = static_cast<int>(row[x] >> 24) > threshold;
    if (inside == wanted) return x;
  }
  return width;
}

}  // namespace

void RegionFromAlpha(const TBitmap32& bitmap, int threshold, Region& out) {
  const int width = bitmap.width(), height = bitmap.height();
  out.Clear(Rect{0, 0, width, height});
  if (bitmap.empty()) return;
  // Alpha is 0..255: thresholds outside that range mean "every pixel" or "none".
  threshold = std::clamp(threshold, -1, 255);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = bitmap.Row(y);
    int x = 0;
    while (x < width) {
      const int start = FindState(row, x, width, true, threshold);
      if (start >= width) break;
      const int end = FindState(row, start + 1, width, false, threshold);
      out.AddRun(start, end, y);
      x = end + 1;
    }
  }
}

Region RegionFromAlpha(const TBitmap32& bitmap, int threshold) {
  Region region;
  RegionFromAlpha(bitmap, threshold, region);
  return region;
}

}  // namespace kib
