#pragma once
// A picture brought to another size by averaging the source area under each
// destination pixel (a box filter). Used where a skin is scaled by a factor
// that is not a whole number: nearest-neighbour copies would draw some source
// pixels one device pixel wider than their neighbours, so that lines and
// edges come out uneven.
//
// Alpha weights the colours: a pixel keyed out of the skin (alpha 0) adds
// nothing to the colour of its neighbours, only to their coverage, so no
// fringe of the transparent colour appears along a cut edge. Where every
// source pixel is transparent the plain average of their colours is kept.
//
// Usage: `TBitmap32 device = ResampleArea(picture, Size{w, h});`

#include "base/geometry.h"
#include "graphics/bitmap32.h"

namespace kib {

// `src` at `size` (empty when either is empty). Equal sizes copy.
TBitmap32 ResampleArea(const TBitmap32& src, Size size);

}  // namespace kib
