/*
 * Owns one zlib inflate stream fed by a BlockReader from the given offset. Repeated ReadExactly
 * calls continue the stream where the last one stopped.
 */
#include "archive/inflater.h"

#include <algorithm>

namespace kib {

Inflater::Inflater(const InputFile& file, std::uint64_t offset) : input_(file, offset) {
  // ready_ keeps inflateEnd from running on a stream that never initialized.
  ready_ = inflateInit(&stream_) == Z_OK;
}

Inflater::~Inflater() {
  if (ready_) inflateEnd(&stream_);
}

bool Inflater::ReadExactly(void* out, std::size_t size) {
  if (!ready_) return false;
  stream_.next_out = static_cast<Bytef*>(out);
  std::size_t left = size;
  while (left > 0) {
    if (ended_) return false;
    if (stream_.avail_in == 0) {
      const std::string_view block = input_.Next();
      if (block.empty()) return false;
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
      stream_.avail_in = static_cast<uInt>(block.size());
    }
    // avail_out is an uInt, so very large requests are filled in 1 GiB slices; zlib keeps
    // advancing next_out across them.
    const auto piece = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    stream_.avail_out = piece;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    left -= piece - stream_.avail_out;
    if (status == Z_STREAM_END) {
      ended_ = true;
    } else if (status != Z_OK && !(status == Z_BUF_ERROR && stream_.avail_in == 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace kib
