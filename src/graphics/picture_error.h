#pragma once
// What the picture file readers share: the error that says why a file
// cannot be shown, the bounds that keep a hostile file from taking the
// machine's memory, and the one way every reader lays out its pixels.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/picture_decoder.h"

namespace kib {

// Why a picture file gives no picture, in words for the author
// ("the file is cut short", "8000 x 9000 pixels is larger than ...").
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most pixel memory one picture may take (as the toolkit's own image
// readers allow by default): 64 million pixels.
inline constexpr std::uint64_t kMaxPicturePixelBytes = 256ull * 1024 * 1024;
// The largest compressed picture file that is read into memory whole.
inline constexpr std::uint64_t kMaxPictureFileBytes = 128ull * 1024 * 1024;

// Throws PictureError for a size that is not positive or beyond
// kMaxPicturePixelBytes.
void CheckPictureSize(std::int64_t width, std::int64_t height);

// An empty picture of width x height, all zero. Throws PictureError for a
// size that is not positive or beyond kMaxPicturePixelBytes, before anything
// is allocated; std::bad_alloc when the memory is not there.
platform::DecodedPicture NewPicture(std::int64_t width, std::int64_t height);

// A colour channel drawn over black with the given alpha, rounded as the
// toolkit's premultiplication rounds, so that both platforms agree.
inline std::uint8_t OverBlack(std::uint32_t channel, std::uint32_t alpha) {
  const std::uint32_t t = channel * alpha;
  return static_cast<std::uint8_t>((t + (t >> 8) + 0x80) >> 8);
}

// Every pixel drawn over black: colour times alpha, then alpha 255.
void FlattenOverBlack(platform::DecodedPicture& picture);

}  // namespace kib
