#pragma once
// JPEG pictures through libjpeg(-turbo): baseline and progressive, grey,
// colour and CMYK (as the usual Adobe-inverted CMYK). Colour profiles are
// left unapplied: the pixels are the file's own, as the web engine's
// own image readers also leave them for a picture drawn on the skin.

#include <cstdint>
#include <span>

#include "platform/picture_decoder.h"

namespace kib {

// Alpha 255 everywhere. Throws PictureError, saying why, for data libjpeg
// refuses or a picture too large to hold (checked before any pixel is
// decoded). Damaged data after the header gives what libjpeg makes of it,
// as web browsers show it.
platform::DecodedPicture ReadJpeg(std::span<const std::uint8_t> bytes);

}  // namespace kib
