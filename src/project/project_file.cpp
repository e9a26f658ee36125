#include "project/project_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/error.h"
#include "base/project_path.h"
#include "base/text.h"

namespace kib {

namespace {

// Calls `line` with each line of `bytes`, as SplitLines describes them.
template <typename LineFn>
void ForEachLine(std::string_view bytes, LineFn&& line) {
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == '\r' || c == '\n') {
      line(bytes.substr(start, pos - start));
      pos += (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
      start = pos;
    } else {
      ++pos;
    }
  }
  if (start < bytes.size()) line(bytes.substr(start));
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  ForEachLine(bytes, [&lines](std::string_view text) { lines.emplace_back(text); });
  return lines;
}

namespace {

// The column shifts of a line, (i + 1) % 10 for byte i, laid out once so
// that a line's bytes are unscrambled by one loop without a branch per byte,
// which the compiler turns into vector instructions (see CMakeLists.txt).
// The pattern repeats every kShiftRun bytes (a multiple of ten); a block of
// kBlock bytes may start anywhere in a run.
constexpr std::size_t kShiftRun = 4000;
constexpr std::size_t kBlock = 16;
const std::array<unsigned char, kShiftRun + kBlock>& ColumnShifts() {
  static const std::array<unsigned char, kShiftRun + kBlock> shifts = [] {
    std::array<unsigned char, kShiftRun + kBlock> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>((i + 1) % 10);
    return out;
  }();
  return shifts;
}

// Printable characters (32 to 126) move back by the shift, wrapping within
// the printable range; every other byte stays. One block of kBlock bytes of
// which only the first `count` belong to the line: the others are written
// back as they were.
[[maybe_unused]] void DecodeBlock(unsigned char* bytes, std::size_t count, unsigned char line_shift,
                 const unsigned char* column_shifts) {
  // Byte-wide throughout, without branches, so that the loop becomes a few
  // vector instructions.
  static constexpr unsigned char kIndex[kBlock] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const auto in_line = static_cast<unsigned char>(std::min(count, kBlock));
  for (std::size_t i = 0; i < kBlock; ++i) {
    const unsigned char c = bytes[i];
    unsigned char decoded = static_cast<unsigned char>(c - line_shift - column_shifts[i]);
    // Below 32 it has wrapped to 238..255 seen as unsigned, after taking 32.
    if (static_cast<unsigned char>(decoded - 32) > 200) decoded = static_cast<unsigned char>(decoded + 95);
    const auto change = static_cast<unsigned char>(
        -static_cast<int>((kIndex[i] < in_line) & (static_cast<unsigned char>(c - 32) <= 94)));
    bytes[i] = static_cast<unsigned char>((decoded & change) | (c & ~change));
  }
}

// Unscrambles the `size` bytes at `text`, a line whose number (1 and up)
// leaves `line_shift` modulo 10, in place, a block of kBlock bytes at a time;
// the last block may reach past the line (by up to kBlock - 1 bytes, which
// must be there) and leaves what lies there as it was.
inline void DecodeLineAt(char* text, std::size_t size, unsigned char line_shift) {
  const unsigned char* shifts = ColumnShifts().data();
  auto* bytes = reinterpret_cast<unsigned char*>(text);
#if defined(__SSE2__)
  // The same steps as DecodeBlock, written out in the vector instructions
  // every x86-64 processor has: a third of what the compiler makes of it.
  const __m128i line = _mm_set1_epi8(static_cast<char>(line_shift));
  const __m128i k32 = _mm_set1_epi8(32);
  const __m128i k94 = _mm_set1_epi8(94);
  const __m128i k95 = _mm_set1_epi8(95);
  const __m128i k201 = _mm_set1_epi8(static_cast<char>(201));
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (std::size_t done = 0, column = 0; done < size; done += kBlock, column += kBlock) {
    if (column >= kShiftRun) column -= kShiftRun;
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
    const __m128i shift = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifts + column));
    __m128i decoded = _mm_sub_epi8(_mm_sub_epi8(c, line), shift);
    // Wrapped below 32: 201 and above after taking 32, as unsigned bytes.
    const __m128i low = _mm_sub_epi8(decoded, k32);
    decoded = _mm_add_epi8(decoded, _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(low, k201), low), k95));
    // Printable (32 to 126) and within the line.
    const __m128i from32 = _mm_sub_epi8(c, k32);
    const __m128i printable = _mm_cmpeq_epi8(_mm_min_epu8(from32, k94), from32);
    const __m128i last = _mm_set1_epi8(static_cast<char>(std::min(size - done, kBlock) - 1));
    const __m128i in_line = _mm_cmpeq_epi8(_mm_min_epu8(index, last), index);
    const __m128i change = _mm_and_si128(printable, in_line);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + done),
                     _mm_or_si128(_mm_and_si128(change, decoded), _mm_andnot_si128(change, c)));
  }
#else
  for (std::size_t done = 0, column = 0; done < size; done += kBlock, column += kBlock) {
    if (column >= kShiftRun) column -= kShiftRun;
    DecodeBlock(bytes + done, size - done, line_shift, shifts + column);
  }
#endif
}

void DecodeLine(std::string& line, std::size_t l) {
  const std::size_t size = line.size();
  line.resize(size + kBlock - 1);
  DecodeLineAt(line.data(), size, static_cast<unsigned char>(l % 10));
  line.resize(size);
}

// The number of lines, counted first (a fast pass over bytes already in the
// cache) so that the list of lines is allocated once rather than moved through
// every doubling: exact for CR LF, LF and CR files alike; a file that mixes
// lone CRs with LFs only grows the list further.
// Counted in runs of up to 255 bytes into byte-sized counters, which the
// compiler turns into vector instructions.
std::size_t ExpectedLines(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t lf = 0;
  std::size_t cr = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen byte-sized counters a kind, summed every 255 blocks.
  const __m128i lf_byte = _mm_set1_epi8('\n');
  const __m128i cr_byte = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= bytes.size()) {
    __m128i lf_run = zero;
    __m128i cr_run = zero;
    for (int block = 0; block < 255 && i + 16 <= bytes.size(); ++block, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      lf_run = _mm_sub_epi8(lf_run, _mm_cmpeq_epi8(v, lf_byte));
      cr_run = _mm_sub_epi8(cr_run, _mm_cmpeq_epi8(v, cr_byte));
    }
    const __m128i lf_sum = _mm_sad_epu8(lf_run, zero);
    const __m128i cr_sum = _mm_sad_epu8(cr_run, zero);
    lf += static_cast<std::size_t>(_mm_cvtsi128_si32(lf_sum) + _mm_extract_epi16(lf_sum, 4));
    cr += static_cast<std::size_t>(_mm_cvtsi128_si32(cr_sum) + _mm_extract_epi16(cr_sum, 4));
  }
#endif
  while (i < bytes.size()) {
    const std::size_t end = std::min(bytes.size(), i + 255);
    unsigned char run_lf = 0;
    unsigned char run_cr = 0;
    for (; i < end; ++i) {
      run_lf = static_cast<unsigned char>(run_lf + (data[i] == '\n'));
      run_cr = static_cast<unsigned char>(run_cr + (data[i] == '\r'));
    }
    lf += run_lf;
    cr += run_cr;
  }
  return std::max(lf, cr) + 1;
}

// 0x80 in each byte of `v` that is zero, 0 in every other byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
  constexpr std::uint64_t k7f = 0x7F7F7F7F7F7F7F7Full;
  return ~(((v & k7f) + k7f) | v | k7f);
}

// The same lines as ForEachLine, found eight bytes at a time: a word
// without CR or LF is passed over in a few instructions, so that the cost
// goes with the number of lines more than with the number of bytes. Calls
// `line(begin, end)` with offsets into `bytes`. Returns whether any byte had
// its high bit set (a file without one is ASCII, so valid UTF-8).
template <typename LineFn>
bool ForEachLineByWords(std::string_view bytes, LineFn&& line) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const char* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t start = 0;
  std::uint64_t high = 0;
  // A line break at `pos`: an LF right after the CR that ended a line
  // belongs to that CR.
  auto at_break = [&](std::size_t pos) {
    if (data[pos] == '\n' && pos == start && pos > 0 && data[pos - 1] == '\r') {
      start = pos + 1;
      return;
    }
    line(start, pos);
    start = pos + 1;
  };
  std::size_t pos = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the vector instructions are at hand.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  unsigned high_bits = 0;
  for (; pos + 16 <= size; pos += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    high_bits |= static_cast<unsigned>(_mm_movemask_epi8(v));
    auto breaks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    while (breaks != 0) {
      const int bit = std::countr_zero(breaks);
      breaks &= breaks - 1;
      at_break(pos + static_cast<std::size_t>(bit));
    }
  }
  if (high_bits != 0) high |= 0x80;
#endif
  for (; pos + 8 <= size; pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + pos, sizeof word);
    high |= word;
    std::uint64_t breaks = ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word ^ (kOnes * '\r'));
    while (breaks != 0) {
      int bit;
      if constexpr (std::endian::native == std::endian::little) {
        bit = std::countr_zero(breaks);
        breaks &= breaks - 1;
      } else {
        bit = std::countl_zero(breaks);
        breaks &= ~(std::uint64_t{0x80} << (56 - bit));
      }
      at_break(pos + static_cast<std::size_t>(bit / 8));
    }
  }
  for (; pos < size; ++pos) {
    high |= static_cast<unsigned char>(data[pos]);
    if (data[pos] == '\r' || data[pos] == '\n') at_break(pos);
  }
  if (start < size) line(start, size);
  return (high & 0x8080808080808080ull) != 0;
}

// A file's bytes in a buffer the lines keep: room for kBlock bytes more
// than the file holds (the parser's padding), and nothing written to it
// before the file is read into it.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;

  // Room for `more` bytes past `size`, and the padding after them.
  void Reserve(std::size_t more) {
    const std::size_t need = size + more + kBlock;
    if (need <= capacity) return;
    const std::size_t grown = std::max(need, capacity * 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    if (size > 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = grown;
  }
};

FileBytes CopiedBytes(std::string_view bytes) {
  FileBytes copy;
  copy.Reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(copy.data.get(), bytes.data(), bytes.size());
  copy.size = bytes.size();
  return copy;
}

// ParseProjectText on bytes the lines may keep: the text is split and
// unscrambled where it lies.
ProjectLines ParseOwnedText(std::string file_name, FileBytes bytes) {
  bytes.Reserve(0);
  char* data = bytes.data.get();
  // The padding is read (and written back as it was) by the last block of
  // the last line: it holds no indeterminate bytes.
  std::memset(data + bytes.size, 0, kBlock);
  std::string_view view(data, bytes.size);
  // A byte-order mark is an editor's addition, not part of the header.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  const std::size_t first_break = view.find_first_of("\r\n");
  const bool scrambled = view.substr(0, first_break) == kScrambledHeader;

  // The lines as views into the text, which is unscrambled in place line by
  // line as it is split, while each line's bytes are at hand.
  std::vector<std::string_view> lines;
  lines.reserve(ExpectedLines(view));
  char* const text = data + (view.data() - data);
  // The line number modulo 10, counted along (the header, line 0, stays).
  unsigned char line_shift = 0;
  const bool high = ForEachLineByWords(view, [&](std::size_t begin, std::size_t end) {
    char* at = text + begin;
    if (scrambled && !lines.empty()) DecodeLineAt(at, end - begin, line_shift);
    lines.emplace_back(at, end - begin);
    line_shift = line_shift == 9 ? 0 : static_cast<unsigned char>(line_shift + 1);
  });

  // The file is one text: either all of it is UTF-8 or all of it is 1252.
  // Unscrambling moves printable ASCII to printable ASCII and line breaks
  // take no part in a UTF-8 sequence, so the text tells the same as the
  // bytes as read would.
  if (high && !IsValidUtf8(view)) {
    std::string decoded;
    decoded.reserve(view.size() + view.size() / 4);
    std::vector<std::size_t> ends;
    ends.reserve(lines.size());
    for (const auto line : lines) {
      decoded.append(DecodeCp1252(line));
      ends.push_back(decoded.size());
    }
    bytes = CopiedBytes(decoded);
    std::size_t begin = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      lines[l] = std::string_view(bytes.data.get() + begin, ends[l] - begin);
      begin = ends[l];
    }
  }
  return ProjectLines(std::move(file_name), std::move(bytes.data), std::move(lines));
}

}  // namespace

void DecodeProjectLines(std::vector<std::string>& lines) {
  for (std::size_t l = 1; l < lines.size(); ++l) DecodeLine(lines[l], l);
}

ProjectLines ParseProjectText(std::string file_name, std::string_view bytes) {
  return ParseOwnedText(std::move(file_name), CopiedBytes(bytes));
}

namespace {

LoadError TooLarge(const std::string& path) {
  return LoadError("the project file '" + path + "' is larger than " +
                   std::to_string(kMaxProjectFileBytes / (1024 * 1024)) +
                   " MB, which no project needs (a large one holds well under 1 MB): it is not read");
}

FileBytes ReadBytes(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw LoadError("cannot read the project file '" + path + "': it is a directory");
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw LoadError("cannot open the project file '" + path + "'" +
                    (err != 0 ? std::string(": ") + std::strerror(err) : std::string()));
  }
  // Straight into the buffer: as much as the file says it holds and a little
  // more at once, so that the first read meets the end of the file (without
  // the buffer growing, and being copied, for a read that finds nothing),
  // then whatever more there is (a file that grew, one that tells no size).
  FileBytes bytes;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxProjectFileBytes) throw TooLarge(path);
  std::size_t want = ec ? 0 : static_cast<std::size_t>(size) + 64;
  while (true) {
    if (want == 0) want = std::size_t{1} << 16;
    bytes.Reserve(want);
    in.read(bytes.data.get() + bytes.size, static_cast<std::streamsize>(want));
    bytes.size += static_cast<std::size_t>(in.gcount());
    if (!in) break;
    // A file that tells no size (a pipe) or grows while it is read.
    if (bytes.size > kMaxProjectFileBytes) throw TooLarge(path);
    want = 0;
  }
  if (in.bad()) throw LoadError("cannot read the project file '" + path + "'");
  return bytes;
}

}  // namespace

std::string ProjectFileIn(const std::string& data_dir) {
  if (auto found = ResolveProjectPath(data_dir, "Config.KIB")) return found->string();
  return data_dir + "Config.KIB";
}

ProjectLines ReadProjectFile(const std::string& path) { return ParseOwnedText(path, ReadBytes(path)); }

ProjectPreScan PreScanProject(const std::string& path) {
  const ProjectLines lines = ReadProjectFile(path);
  ProjectPreScan scan;
  for (const auto& line : lines.lines()) {
    const std::string_view key = KeyView(line);
    if (key == "UserAgent") {
      scan.user_agent = ValueOf(line);
    } else if (key == "PrivateBrowsing") {
      scan.private_browsing = ValueOf(line) == "1";
    } else if (key == "PageMenu") {
      scan.page_menu = ValueOf(line) == "1";
    } else if (key == "GPU") {
      scan.gpu = ValueOf(line) == "1";
    }
  }
  return scan;
}

std::optional<std::string> ScanUserAgent(const std::string& path) {
  return PreScanProject(path).user_agent;
}

}  // namespace kib
