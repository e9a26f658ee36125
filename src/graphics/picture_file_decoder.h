#pragma once
// The picture decoder of both platforms, the windowed browser and the
// headless project check, so that both see every picture with the same
// size and pixels: Windows bitmaps and icons (read here), PNG (libpng, with
// its alpha), JPEG (libjpeg), GIF (giflib) and Windows metafiles (libwmf, when installed), chosen by
// the file's extension. Enhanced metafiles (emf) have no reader: they get
// the substitute picture like any file that gives no picture, and
// Problem() says why.
//
// Usage: one per platform, handed out as platform::PictureDecoder. The
// project check asks Problem(path) for each picture the project names.

#include <map>
#include <optional>
#include <string>

#include "platform/picture_decoder.h"

namespace kib {

// Decodes the file by its extension (ignoring case). Throws PictureError
// saying why there is no picture; never more memory than the picture's
// bounds allow (std::bad_alloc is turned into a PictureError as well).
platform::DecodedPicture ReadPictureFile(const std::string& path);

class PictureFileDecoder final : public platform::PictureDecoder {
 public:
  bool Handles(const std::string& extension) const override;
  std::optional<platform::DecodedPicture> Decode(const std::string& path) override;

  // Why the file gives no picture ("" when it gives one): remembered from
  // an earlier Decode of the same path, else found out by decoding it now.
  std::string Problem(const std::string& path);

 private:
  std::map<std::string, std::string> outcomes_;  // path -> "" or why not
};

}  // namespace kib
