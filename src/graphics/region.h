#pragma once
// Window outlines: a region is a list of rectangles, each one pixel row high,
// one per horizontal run of inside pixels, sorted by row and then by x. It
// grows for any number of runs (a checkerboard has width / 2 runs a row).
//
// Usage: keep a `Region` with the window and call
// `RegionFromAlpha(bitmap, 100, region)` on every reshape; its storage is
// reused. `region.rects()` is what a native window takes as its shape.

#include <algorithm>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "graphics/bitmap32.h"

namespace kib {

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect) { SetRect(rect); }

  std::span<const Rect> rects() const {
    if (whole_) return {&bounds_, 1};
    return rects_;
  }
  bool empty() const { return !whole_ && rects_.empty(); }
  // True when the region is its bounds, one rectangle held without a list;
  // otherwise runs() is the list rects() reads.
  bool whole() const { return whole_; }
  const std::vector<Rect>& runs() const { return rects_; }
  // The bitmap area the region was cut from, (0, 0, width, height) for a
  // region from alpha.
  const Rect& bounds() const { return bounds_; }

  // One rectangle (nothing for an empty rectangle).
  void SetRect(const Rect& rect);
  void Clear(const Rect& bounds);
  void AddRun(int left, int right, int y) {
    if (whole_) {
      rects_.assign(1, bounds_);
      whole_ = false;
    }
    rects_.push_back(Rect{left, y, right - left, 1});
  }
  bool Contains(Point p) const;

  friend bool operator==(const Region& a, const Region& b) {
    const auto ar = a.rects(), br = b.rects();
    return a.bounds_ == b.bounds_ && std::equal(ar.begin(), ar.end(), br.begin(), br.end());
  }

 private:
  std::vector<Rect> rects_;
  Rect bounds_;
  // The region is bounds_ itself, one rectangle: the outline of every window
  // that is not cut along a colour, held without a list.
  bool whole_ = false;
};

// The pixels of `bitmap` whose alpha is greater than `threshold`, as runs.
void RegionFromAlpha(const TBitmap32& bitmap, int threshold, Region& out);
Region RegionFromAlpha(const TBitmap32& bitmap, int threshold);

}  // namespace kib
