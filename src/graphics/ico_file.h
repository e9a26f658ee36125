#pragma once
// Windows icon files (.ico, and cursors in the same layout): one picture of
// the file, each picture a bitmap with its transparency mask or a PNG.
//
// A file with several sizes shows the picture nearest to 32 x 32 pixels,
// the size Windows programs show an icon at (the larger one when two are
// as near), and of those the one with the most colours.

#include <cstdint>
#include <span>

#include "platform/picture_decoder.h"

namespace kib {

// Transparent parts come out black, alpha 255 everywhere. Throws
// PictureError, saying why, for a file that is no icon, is cut short or
// whose picture is too large to hold.
platform::DecodedPicture ReadIco(std::span<const std::uint8_t> bytes);

// The index of the picture ReadIco shows, from the file's directory.
int ChooseIconPicture(std::span<const std::uint8_t> bytes);

}  // namespace kib
