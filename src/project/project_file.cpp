#include "project/project_file.h"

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

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes.substr(start, pos - start));
      pos += (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
      start = pos;
    } else {
      ++pos;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

namespace {

// What every byte decodes to under each shift a byte can have (the line's
// shift, 0 to 9, plus the column's, 0 to 9): one table look-up per byte
// instead of a comparison, a subtraction and a correction.
using DecodeRow = std::array<unsigned char, 256>;
const std::array<DecodeRow, 19>& DecodeTable() {
  static const std::array<DecodeRow, 19> table = [] {
    std::array<DecodeRow, 19> rows{};
    for (int shift = 0; shift < 19; ++shift) {
      for (int c = 0; c < 256; ++c) {
        int decoded = c;
        if (c >= 32 && c <= 126) {
          decoded = c - shift;
          if (decoded < 32) decoded += 95;
        }
        rows[shift][c] = static_cast<unsigned char>(decoded);
      }
    }
    return rows;
  }();
  return table;
}

}  // namespace

void DecodeProjectLines(std::vector<std::string>& lines) {
  const auto& table = DecodeTable();
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::string& line = lines[l];
    const int line_shift = static_cast<int>(l % 10);
    // The column's shift is (i + 1) % 10: the rows of one line repeat every ten bytes.
    const DecodeRow* rows[10];
    for (int j = 0; j < 10; ++j) rows[j] = &table[line_shift + (j + 1) % 10];
    int column = 0;
    for (char& ch : line) {
      ch = static_cast<char>((*rows[column])[static_cast<unsigned char>(ch)]);
      column = column == 9 ? 0 : column + 1;
    }
  }
}

ProjectLines ParseProjectText(std::string file_name, std::string_view bytes) {
  // A byte-order mark is an editor's addition, not part of the header.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines = SplitLines(bytes);
  if (!lines.empty() && lines[0] == kScrambledHeader) DecodeProjectLines(lines);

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
  // Straight into the string, sized by the file when it tells its size.
  std::string bytes;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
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
    }
  }
  return scan;
}

std::optional<std::string> ScanUserAgent(const std::string& path) {
  return PreScanProject(path).user_agent;
}

}  // namespace kib
