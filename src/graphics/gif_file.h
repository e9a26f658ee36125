#pragma once
// GIF pictures through giflib: the first picture of an animation, on the
// file's logical screen, interlaced or not. Drawn as the web engine's
// toolkit draws a first frame: a frame smaller than the screen sits on the
// background colour (or on black when the frame has a transparent colour),
// transparent pixels come out black, and a logical screen far larger than
// the frame is taken as the frame's own size.

#include <cstdint>
#include <span>

#include "platform/picture_decoder.h"

namespace kib {

// Alpha 255 everywhere. Throws PictureError, saying why, for data that is
// no GIF, holds no picture or makes one too large to hold (checked before
// the pixels are decoded). Pixel data cut short leaves the rest as it was,
// as web browsers show such a file.
platform::DecodedPicture ReadGif(std::span<const std::uint8_t> bytes);

}  // namespace kib
