// The picture file readers on arbitrary bytes: each either gives a picture
// of the size it claims or throws PictureError; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "graphics/bmp_file.h"
#include "graphics/gif_file.h"
#include "graphics/ico_file.h"
#include "graphics/jpeg_file.h"
#include "graphics/picture_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  try {
    kib::platform::DecodedPicture picture;
    switch (data[0] % 4) {
      case 0: picture = kib::ReadBmp(file); break;
      case 1: picture = kib::ReadIco(file); break;
      case 2: picture = kib::ReadGif(file); break;
      default: picture = kib::ReadJpeg(file); break;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
      std::abort();
  } catch (const kib::PictureError&) {
  }
  return 0;
}
