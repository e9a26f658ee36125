#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF,
// final complement), computed by zlib's table-driven, sliced implementation.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kib {

// Continues `crc` (0 for a fresh start) over `size` bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t Crc32(std::string_view bytes) { return Crc32(0, bytes.data(), bytes.size()); }

class InputFile;

// CRC-32 of the file's bytes from its start up to (size - tail). A file
// shorter than `tail` gives the CRC of nothing (0).
std::uint32_t StreamCRC32(const InputFile& file, std::uint64_t tail);

}  // namespace kib
