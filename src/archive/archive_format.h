#pragma once
// The archive file format: file bodies (zlib streams or stored bytes), a
// directory of fixed-size entries (raw or one zlib stream) and a fixed-size
// trailer at the very end whose first field is the CRC-32 of every byte
// before it. All numbers are little-endian; offsets count from the archive's
// first byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kib {

inline constexpr std::size_t kTrailerSize = 36;
inline constexpr std::size_t kEntrySize = 532;
// Names and paths are length-prefixed strings of at most this many bytes.
inline constexpr std::size_t kMaxNameLength = 255;

// One directory entry, decoded. Name and path are the stored bytes (the
// system code page of the writer: UTF-8 or Windows-1252); the path uses "\"
// as separator and ends in one when it is not empty.
struct ArchiveEntry {
  std::string name;
  std::string path;
  std::int32_t size = 0;
  std::int32_t offset = 0;
  std::uint32_t crc = 0;
  bool stored = false;  // the body is the raw bytes, not a zlib stream

  bool operator==(const ArchiveEntry&) const = default;
};

struct ArchiveTrailer {
  std::uint32_t crc = 0;  // over every byte of the file before the trailer
  std::int32_t count = 0;
  std::int32_t directory_offset = 0;
  std::uint8_t directory_flag = 0;  // not 0: the directory is one zlib stream

  bool operator==(const ArchiveTrailer&) const = default;
};

using EntryBytes = std::array<unsigned char, kEntrySize>;
using TrailerBytes = std::array<unsigned char, kTrailerSize>;

ArchiveEntry DecodeEntry(const unsigned char* bytes);
// Bytes the reader does not look at are written as zeros. Names and paths
// longer than kMaxNameLength are cut (the writer refuses them beforehand).
EntryBytes EncodeEntry(const ArchiveEntry& entry);
ArchiveTrailer DecodeTrailer(const unsigned char* bytes);
TrailerBytes EncodeTrailer(const ArchiveTrailer& trailer);

std::uint32_t ReadLe32(const unsigned char* bytes);
void WriteLe32(unsigned char* bytes, std::uint32_t value);

}  // namespace kib
