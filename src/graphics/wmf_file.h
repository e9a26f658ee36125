#pragma once
// Windows metafiles (.wmf) drawn by libwmf at 96 pixels to the inch, the
// resolution of the author's desktop. libwmf brings the X libraries and
// FreeType along, so it is loaded only when a project shows a metafile:
// a check or a browser without one never pays for it. Enhanced metafiles
// (.emf) have no reader in the distribution and are not read.

#include <cstdint>
#include <span>

#include "platform/picture_decoder.h"

namespace kib {

// Alpha 255 everywhere; what the metafile leaves unpainted is white.
// Throws PictureError, saying why, when libwmf is not installed, refuses the
// data, or the picture would be too large to hold (checked before drawing).
platform::DecodedPicture ReadWmf(std::span<const std::uint8_t> bytes);

// Whether this build and this machine can draw metafiles.
bool CanReadWmf();

}  // namespace kib
