#include "project/project_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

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
constexpr std::size_t kShiftRun = 4000;
const std::array<unsigned char, kShiftRun + 10>& ColumnShifts() {
  static const std::array<unsigned char, kShiftRun + 10> shifts = [] {
    std::array<unsigned char, kShiftRun + 10> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>((i + 1) % 10);
    return out;
  }();
  return shifts;
}

// Printable characters (32 to 126) move back by the shift, wrapping within
// the printable range; every other byte stays.
void DecodeBytes(unsigned char* bytes, std::size_t count, unsigned char line_shift,
                 const unsigned char* column_shifts) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    unsigned char decoded = static_cast<unsigned char>(c - line_shift - column_shifts[i]);
    // Below 32 it has wrapped to 238..255 seen as unsigned, after taking 32.
    if (static_cast<unsigned char>(decoded - 32) > 200) decoded = static_cast<unsigned char>(decoded + 95);
    bytes[i] = static_cast<unsigned char>(c - 32) <= 94 ? decoded : c;
  }
}

// Unscrambles line number `l` (1 and up) in place.
void DecodeLine(std::string& line, std::size_t l) {
  const unsigned char* shifts = ColumnShifts().data();
  const auto line_shift = static_cast<unsigned char>(l % 10);
  auto* bytes = reinterpret_cast<unsigned char*>(line.data());
  // Runs of kShiftRun bytes (a multiple of ten) for very long lines.
  for (std::size_t done = 0; done < line.size(); done += kShiftRun) {
    DecodeBytes(bytes + done, std::min(kShiftRun, line.size() - done), line_shift, shifts);
  }
}

// Most lines are short: each is unscrambled in a buffer padded to whole
// blocks of 16 bytes, so that the loop runs in vector instructions for every
// line and not only for long ones; longer lines are unscrambled in place.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kPaddedLine = 256;
static_assert(kPaddedLine + kBlock <= kShiftRun);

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
  for (std::size_t i = 0; i < bytes.size();) {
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

std::vector<std::string> SplitAndDecodeLines(std::string_view bytes) {
  std::vector<std::string> lines;
  lines.reserve(ExpectedLines(bytes));
  const unsigned char* shifts = ColumnShifts().data();
  // Zeroed once: the padding past a line holds what earlier lines left, never indeterminate bytes.
  alignas(kBlock) unsigned char buffer[kPaddedLine] = {};
  ForEachLine(bytes, [&](std::string_view text) {
    const std::size_t l = lines.size();
    if (l == 0 || text.size() > kPaddedLine) {
      std::string& line = lines.emplace_back(text);
      if (l > 0) DecodeLine(line, l);  // the header stays
      return;
    }
    std::memcpy(buffer, text.data(), text.size());
    const auto line_shift = static_cast<unsigned char>(l % 10);
    for (std::size_t block = 0; block < text.size(); block += kBlock) {
      DecodeBytes(buffer + block, kBlock, line_shift, shifts + block);
    }
    lines.emplace_back(reinterpret_cast<const char*>(buffer), text.size());
  });
  return lines;
}

}  // namespace

void DecodeProjectLines(std::vector<std::string>& lines) {
  for (std::size_t l = 1; l < lines.size(); ++l) DecodeLine(lines[l], l);
}

ProjectLines ParseProjectText(std::string file_name, std::string_view bytes) {
  // A byte-order mark is an editor's addition, not part of the header.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A scrambled file is unscrambled line by line as it is split, while each
  // line's bytes are at hand: the same lines as SplitLines and then
  // DecodeProjectLines, without a second pass over the whole text.
  const std::size_t first_break = bytes.find_first_of("\r\n");
  const bool scrambled = bytes.substr(0, first_break) == kScrambledHeader;
  std::vector<std::string> lines;
  if (scrambled) {
    lines = SplitAndDecodeLines(bytes);
  } else {
    lines.reserve(ExpectedLines(bytes));
    ForEachLine(bytes, [&lines](std::string_view text) { lines.emplace_back(text); });
  }

  // The file is one text: either all of it is UTF-8 or all of it is 1252.
  // Unscrambling moves printable ASCII to printable ASCII and line breaks
  // take no part in a UTF-8 sequence, so the bytes as read tell the same as
  // the lines would, in one pass.
  if (!IsValidUtf8(bytes)) {
    for (auto& line : lines) line = DecodeCp1252(line);
  }
  return ProjectLines(std::move(file_name), std::move(lines));
}

namespace {

std::string ReadBytes(const std::string& path) {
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
  // Straight into the string: as much as the file says it holds at once,
  // then whatever more there is (a file that grew, one that tells no size).
  std::string bytes;
  const auto size = std::filesystem::file_size(path, ec);
  std::size_t have = 0;
  std::size_t want = ec ? 0 : static_cast<std::size_t>(size);
  while (true) {
    if (want == 0) want = std::size_t{1} << 16;
    bytes.resize(have + want);
    in.read(bytes.data() + have, static_cast<std::streamsize>(want));
    have += static_cast<std::size_t>(in.gcount());
    if (!in) break;
    want = 0;
  }
  bytes.resize(have);
  if (in.bad()) throw LoadError("cannot read the project file '" + path + "'");
  return bytes;
}

}  // namespace

std::string ProjectFileIn(const std::string& data_dir) {
  if (auto found = ResolveProjectPath(data_dir, "Config.KIB")) return found->string();
  return data_dir + "Config.KIB";
}

ProjectLines ReadProjectFile(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  return ParseProjectText(path, bytes);
}

ProjectPreScan PreScanProject(const std::string& path) {
  const ProjectLines lines = ReadProjectFile(path);
  ProjectPreScan scan;
  for (const auto& line : lines.lines()) {
    const std::string key = KeyOf(line);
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
