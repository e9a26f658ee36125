#include "archive/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "archive/file_io.h"

namespace kib {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const Bytef*>(data);
  // zlib's length parameter is 32 bits wide on some builds: feed it in slices.
  while (size > 0) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = static_cast<std::uint32_t>(crc32(crc, bytes, piece));
    bytes += piece;
    size -= piece;
  }
  return crc;
}

std::uint32_t StreamCRC32(const InputFile& file, std::uint64_t tail) {
  if (file.size() <= tail) return 0;
  const std::uint64_t end = file.size() - tail;
  std::vector<unsigned char> buffer(kFileBlockSize);
  std::uint32_t crc = 0;
  for (std::uint64_t at = 0; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
    const std::size_t got = file.ReadAt(at, buffer.data(), want);
    if (got == 0) break;  // The file shrank under us; the CRC check then fails.
    crc = Crc32(crc, buffer.data(), got);
    at += got;
  }
  return crc;
}

}  // namespace kib
