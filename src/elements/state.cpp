/*
 * Keeps a state's block as a single run of bytes taken from the owner. Each line sits after a
 * variable-length length prefix, and lines() decodes that run back into views. The file name is
 * kept as the owner's index plus one, so that 0 can mean none.
 */
#include "elements/state.h"

#include <cstring>

#include "elements/builder.h"

namespace kib {

const std::string& TBState::file_name() const {
  static const std::string kNone;
  // A value of 0 means no file was recorded; the static empty string then serves as a reference
  // that stays valid.
  return file_name_ == 0 ? kNone : owner().kept_file_name(file_name_ - 1);
}

void TBState::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode /*mode*/) {
  // Skips the name line. After this step index is the 0-based position of the first stored line,
  // so index + 1 is its 1-based line number.
  ++index;
  file_name_ = owner().KeepFileName(lines.shared_file_name()) + 1;
  first_line_ = static_cast<std::uint32_t>(index + 1);
  // The closing line first, then the block's lines in one allocation.
  std::size_t end = index;
  while (lines.at(end) != "endState") ++end;
  std::size_t size = 0;
  for (std::size_t i = index; i < end; ++i) {
    const std::size_t length = lines.at(i).size();
    size += length + 1;
    // Adds one prefix byte for each further 7 bits of length. Example: a line of 300 characters
    // needs 2 prefix bytes, so it adds 302 bytes with the 301 above.
    for (std::size_t rest = length; rest >= 0x80; rest >>= 7) ++size;
  }
  char* const text = owner().KeepBytes(size);
  char* at = text;
  for (std::size_t i = index; i < end; ++i) {
    const std::string_view line = lines.at(i);
    std::size_t length = line.size();
    // Example: a length of 300 is written as 0xAC (0x80 | 44), then 0x02. The decoder rebuilds it
    // as 44 | 2 << 7 = 300.
    for (; length >= 0x80; length >>= 7) *at++ = static_cast<char>(0x80 | (length & 0x7F));
    *at++ = static_cast<char>(length);
    // An empty line copies nothing; its prefix is the single byte 0.
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    at += line.size();
  }
  text_ = text;
  line_count_ = static_cast<std::uint32_t>(end - index);
  // Leaves index on the "endState" line, which is where callers expect a block handler to stop.
  index = end;
}

std::vector<std::string_view> TBState::lines() const {
  std::vector<std::string_view> out;
  // With no lines, text_ may still be null, so nothing is read.
  if (line_count_ == 0) return out;
  out.reserve(line_count_);
  const char* const text = text_;
  std::size_t at = 0;
  for (std::uint32_t n = 0; n < line_count_; ++n) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(text[at++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    out.emplace_back(text + at, length);
    at += length;
  }
  return out;
}

}  // namespace kib
