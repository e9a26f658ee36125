#pragma once
// Pictures on screens of more than one device pixel per logical pixel. Layout
// stays in logical pixels; what a surface draws, and the outline it cuts, is
// made at device pixels: a logical length L covers lround(L * scale) of them.
//
// Which picture is drawn: beside any picture `name.ext` an author may put
// `name@2x.ext`, drawn at twice the density. It is used from a scale of 1.5
// on; otherwise, and when there is none, the picture itself is scaled to the
// device size (UpscaleKind tells how).

#include <string>

#include "base/geometry.h"
#include "graphics/nine_slice.h"

namespace kib {

// From this scale on a `@2x` picture, when there is one, is drawn.
inline constexpr double kHighDensityFrom = 1.5;

// The name of the high-density picture beside `name`: "@2x" before the
// extension of the last path component ("Graphics\Skin.bmp" gives
// "Graphics\Skin@2x.bmp"; "skin" gives "skin@2x"). Empty for an empty name.
std::string HighDensityName(const std::string& name);

bool WantsHighDensity(double scale);

// Device pixels of a logical length: rounded to nearest, as the window system
// sizes a native window.
int DeviceLength(int logical, double scale);
Size DeviceSize(Size logical, double scale);
// The cut lines of a nine-slice skin at device pixels.
SliceEdges DeviceSlice(const SliceEdges& slice, double scale);

// How a picture reaches a size: exactly (nothing to do), by repeating whole
// pixels (an integer factor, where every source pixel becomes an even block),
// or by averaging areas (any other factor, so that no source pixel is drawn
// one device pixel wider than its neighbour).
enum class ResizeKind { Same, Repeat, Average };
ResizeKind ResizeKindFor(Size from, Size to);

}  // namespace kib
