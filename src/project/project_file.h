#pragma once
// Reading a project file: bytes to lines, the optional line scrambling, and
// the decoding of the text. Also the browser window's pre-scan (user agent,
// how the web engine keeps its data).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_lines.h"

namespace kib {

// The header line that marks a file whose lines 1..n are scrambled.
inline constexpr std::string_view kScrambledHeader = "Surfkib=V3.0E";

// Splits at CR LF, lone CR and lone LF. A final line ending does not start an
// empty last line. A NUL byte is an ordinary character.
std::vector<std::string> SplitLines(std::string_view bytes);

// Unscrambles lines 1 to the last in place (byte-wise; the header stays).
void DecodeProjectLines(std::vector<std::string>& lines);

// The whole pipeline on bytes already in memory: split, unscramble when the
// header asks for it, then decode each line to UTF-8 (a file that is valid
// UTF-8 as a whole stays as it is; otherwise it is read as Windows-1252).
ProjectLines ParseProjectText(std::string file_name, std::string_view bytes);

// The project file of a data directory ("Config.KIB", found ignoring case).
// `data_dir` ends in "/"; when no such file exists the exact name is returned,
// so that reading it reports the missing file.
std::string ProjectFileIn(const std::string& data_dir);

// The most a project file may hold. Real projects, large ones included, stay
// under 1 MB; a file past this is a mistake or an attack, and reading it
// would cost seconds and gigabytes.
inline constexpr std::size_t kMaxProjectFileBytes = std::size_t{16} * 1024 * 1024;

// Reads a project file. A file that can't be read, or that is larger than
// kMaxProjectFileBytes, raises LoadError naming it.
ProjectLines ReadProjectFile(const std::string& path);

// What the browser window reads from the whole file (header included) before
// the load, because the web engine needs it before its first page: the last
// line of each key wins, wherever it stands.
struct ProjectPreScan {
  // "UserAgent": the main browser's user-agent string.
  std::optional<std::string> user_agent;
  // "PrivateBrowsing=1": history, cookies, cache and page storage live in
  // memory only and are gone when the browser ends (a kiosk's visitors see
  // nothing of each other).
  bool private_browsing = false;
  // "PageMenu" with any value but "1": pages show no right-click menu.
  bool page_menu = true;
  // "GPU=1": pages are drawn on the graphics card (WebGL, heavy video), at
  // the cost of a slower first frame.
  bool gpu = false;
};

// Raises LoadError like ReadProjectFile.
ProjectPreScan PreScanProject(const std::string& path);

// The value of the last "UserAgent" line; nothing when there is none.
std::optional<std::string> ScanUserAgent(const std::string& path);

}  // namespace kib
