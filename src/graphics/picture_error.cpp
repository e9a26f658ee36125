/*
 * Checks picture sizes against the pixel bound, makes zeroed pictures of a checked size, and
 * flattens translucent pixels over black.
 */
#include "graphics/picture_error.h"

namespace kib {

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  // Zero or negative sides are refused first, so the unsigned casts below only ever see positive
  // values.
  if (width <= 0 || height <= 0)
    throw PictureError("the picture claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  // Sides below 2^30 keep the product from overflowing.
  if (width > (1 << 30) || height > (1 << 30) ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > kMaxPicturePixelBytes) {
    // The bound in the message is in millions of pixels: 256 MB over 4 bytes per pixel gives 64.
    throw PictureError(std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than a picture may be (" +
                       std::to_string(kMaxPicturePixelBytes / 4 / 1024 / 1024) + " million pixels)");
  }
}

platform::DecodedPicture NewPicture(std::int64_t width, std::int64_t height) {
  CheckPictureSize(width, height);
  platform::DecodedPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.bgra.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return picture;
}

void FlattenOverBlack(platform::DecodedPicture& picture) {
  for (std::size_t i = 0; i + 3 < picture.bgra.size(); i += 4) {
    std::uint8_t* p = picture.bgra.data() + i;
    const std::uint32_t alpha = p[3];
    // Fully opaque pixels are skipped; every other pixel ends opaque with its colour scaled by its
    // alpha.
    if (alpha != 255) {
      p[0] = OverBlack(p[0], alpha);
      p[1] = OverBlack(p[1], alpha);
      p[2] = OverBlack(p[2], alpha);
      p[3] = 255;
    }
  }
}

}  // namespace kib
