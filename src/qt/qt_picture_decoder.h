#pragma once
// The picture decoder of the Qt platform: Windows bitmaps, icons, JPEG and
// GIF pictures, chosen by the file's extension. Every picture comes out as
// 32-bit pixels with alpha 255, except a 32-bit Windows bitmap, whose fourth
// byte is kept as alpha (Qt's own bitmap reader would make those opaque, so
// this decoder reads such bitmaps itself).
//
// Usage: QtPlatform owns one and hands it out as platform::PictureDecoder.

#include <optional>
#include <string>

#include "platform/picture_decoder.h"

namespace kib::qt {

class QtPictureDecoder final : public platform::PictureDecoder {
 public:
  bool Handles(const std::string& extension) const override;
  std::optional<platform::DecodedPicture> Decode(const std::string& path) override;
};

// An uncompressed 32-bit Windows bitmap (BI_RGB, or BI_BITFIELDS with the
// usual byte masks) read with its fourth byte as alpha. Nothing for any
// other bitmap or for data that is cut short or inconsistent.
std::optional<platform::DecodedPicture> DecodeBitmap32(const unsigned char* data, std::size_t size);

}  // namespace kib::qt
