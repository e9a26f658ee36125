#pragma once
// Transparency by colour key: the skin's transparent colour becomes alpha 0.
//
// Usage: `ApplyColorKey(bitmap, ColorToPixel(key_color))`. Every pixel gets
// alpha 255, except those whose red, green and blue equal the key's exactly,
// which get alpha 0 and keep their colour. One pass in memory order; the
// result does not depend on the order in which pixels are visited.

#include "graphics/bitmap32.h"

namespace kib {

void ApplyColorKey(TBitmap32& bitmap, Pixel32 key);

// For pictures that carry their own transparency (PNG): the key's pixels
// get alpha 0 as above, every other pixel keeps the alpha it has, so that
// an outline can follow the picture's own alpha as well as the key colour.
void ApplyColorKeyKeepingAlpha(TBitmap32& bitmap, Pixel32 key);

}  // namespace kib
