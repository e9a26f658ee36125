#pragma once
// The picture shown for a picture file that cannot be loaded: 100 by 100
// pixels, a black question mark on white, opaque. Drawn once on first use.

#include "graphics/bitmap32.h"

namespace kib {

inline constexpr int kSubstitutePictureSize = 100;

const TBitmap32& SubstitutePicture();

}  // namespace kib
