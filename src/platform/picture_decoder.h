#pragma once
// Decodes picture files into 32-bit pixels (bytes B, G, R, A; rows top to bottom).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kib::platform {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // width * height * 4 bytes
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // True when this decoder handles the (lower-case, dot-less) extension.
  virtual bool Handles(const std::string& extension) const = 0;
  // Nothing when the file is missing or damaged.
  virtual std::optional<DecodedPicture> Decode(const std::string& path) = 0;
};

}  // namespace kib::platform
