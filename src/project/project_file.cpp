#include "project/project_file.h"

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

void DecodeProjectLines(std::vector<std::string>& lines) {
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::string& line = lines[l];
    const int line_shift = static_cast<int>(l % 10);
    // (i + 1) % 10, counted along instead of divided out for every byte.
    int column_shift = 1;
    for (char& ch : line) {
      const int c = static_cast<unsigned char>(ch);
      if (c >= 32 && c <= 126) {
        int decoded = c - line_shift - column_shift;
        if (decoded < 32) decoded += 95;
        ch = static_cast<char>(decoded);
      }
      column_shift = column_shift == 9 ? 0 : column_shift + 1;
    }
  }
}

ProjectLines ParseProjectText(std::string file_name, std::string_view bytes) {
  // A byte-order mark is an editor's addition, not part of the header.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<std::string> lines = SplitLines(bytes);
  if (!lines.empty() && lines[0] == kScrambledHeader) DecodeProjectLines(lines);

  // The file is one text: either all of it is UTF-8 or all of it is 1252.
  bool utf8 = true;
  for (const auto& line : lines) {
    if (!IsValidUtf8(line)) {
      utf8 = false;
      break;
    }
  }
  if (!utf8) {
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
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw LoadError("cannot read the project file '" + path + "'");
  return std::move(buffer).str();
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
