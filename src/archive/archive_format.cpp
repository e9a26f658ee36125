/*
 * Converts directory entries and the trailer to and from their fixed byte layouts. An entry holds
 * the name at 0, the path at 256, then size, offset and CRC as little-endian 32-bit words at 512,
 * 520 and 524, and the stored flag at 528. The trailer holds the CRC at 0, the count at 4, the
 * directory offset at 16 and the flag at 20. The decoders read straight through the pointer, so
 * callers must pass at least kEntrySize or kTrailerSize bytes.
 */
#include "archive/archive_format.h"

#include <algorithm>
#include <cstring>

namespace kib {

namespace {

constexpr std::size_t kPathField = 256;
constexpr std::size_t kSizeField = 512;
constexpr std::size_t kOffsetField = 520;
constexpr std::size_t kCrcField = 524;
constexpr std::size_t kStoredField = 528;

// The first byte is the length (0 to 255), so at most 256 bytes are read and a name never runs
// into the path field at 256.
std::string DecodeShortString(const unsigned char* field) {
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

void EncodeShortString(unsigned char* field, std::string_view text) {
  // Text longer than kMaxNameLength is cut to 255 bytes, so the length still fits the prefix byte.
  const std::size_t length = std::min(text.size(), kMaxNameLength);
  field[0] = static_cast<unsigned char>(length);
  std::memcpy(field + 1, text.data(), length);
}

}  // namespace

// Example: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t ReadLe32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteLe32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

ArchiveEntry DecodeEntry(const unsigned char* bytes) {
  ArchiveEntry entry;
  entry.name = DecodeShortString(bytes);
  entry.path = DecodeShortString(bytes + kPathField);
  // Size and offset are signed: a stored word of 0x80000000 or more comes back negative.
  entry.size = static_cast<std::int32_t>(ReadLe32(bytes + kSizeField));
  entry.offset = static_cast<std::int32_t>(ReadLe32(bytes + kOffsetField));
  entry.crc = ReadLe32(bytes + kCrcField);
  entry.stored = bytes[kStoredField] != 0;
  return entry;
}

EntryBytes EncodeEntry(const ArchiveEntry& entry) {
  EntryBytes bytes{};
  EncodeShortString(bytes.data(), entry.name);
  EncodeShortString(bytes.data() + kPathField, entry.path);
  WriteLe32(bytes.data() + kSizeField, static_cast<std::uint32_t>(entry.size));
  WriteLe32(bytes.data() + kOffsetField, static_cast<std::uint32_t>(entry.offset));
  WriteLe32(bytes.data() + kCrcField, entry.crc);
  bytes[kStoredField] = entry.stored ? 1 : 0;
  return bytes;
}

// Bytes 8 to 15 and 21 to 35 are not read, and EncodeTrailer leaves them zero.
ArchiveTrailer DecodeTrailer(const unsigned char* bytes) {
  ArchiveTrailer trailer;
  trailer.crc = ReadLe32(bytes);
  trailer.count = static_cast<std::int32_t>(ReadLe32(bytes + 4));
  trailer.directory_offset = static_cast<std::int32_t>(ReadLe32(bytes + 16));
  trailer.directory_flag = bytes[20];
  return trailer;
}

TrailerBytes EncodeTrailer(const ArchiveTrailer& trailer) {
  TrailerBytes bytes{};
  WriteLe32(bytes.data(), trailer.crc);
  WriteLe32(bytes.data() + 4, static_cast<std::uint32_t>(trailer.count));
  WriteLe32(bytes.data() + 16, static_cast<std::uint32_t>(trailer.directory_offset));
  bytes[20] = trailer.directory_flag;
  return bytes;
}

}  // namespace kib
