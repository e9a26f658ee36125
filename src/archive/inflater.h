#pragma once
// Inflates one zlib stream that starts at an offset of an archive file,
// reading the file in large blocks and handing out the output in pieces of
// the caller's size.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/file_io.h"

namespace kib {

class Inflater {
 public:
  Inflater(const InputFile& file, std::uint64_t offset);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills `out` with exactly `size` bytes of output. False when the stream
  // is damaged, ends early or the file ends before it does.
  bool ReadExactly(void* out, std::size_t size);

 private:
  BlockReader input_;
  z_stream stream_{};
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace kib
