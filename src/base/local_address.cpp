#include "base/local_address.h"

#include <filesystem>

#include "base/project_path.h"
#include "base/text.h"

namespace kib {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDriveLetter(std::string_view text) {
  return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':' &&
         (text.size() == 2 || text[2] == '\\' || text[2] == '/');
}

}  // namespace

bool HasUrlScheme(std::string_view address) {
  // A scheme is a letter followed by letters, digits, "+", "-" or "." up to
  // the colon; one letter before the colon is a drive.
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(address[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = address[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

std::string ResolveLocalAddress(std::string_view data_dir, std::string_view address) {
  const std::string text = Trim(address);
  if (text.empty() || HasUrlScheme(text)) return std::string(address);
  const bool absolute = text[0] == '/' || text[0] == '\\' || HasDriveLetter(text);
  // A relative name counts as a path only when written the Windows way;
  // "www.example.com" or "pages/a.htm" stay for the engine to interpret.
  if (!absolute && text.find('\\') == std::string::npos) return std::string(address);
  if (auto found = ResolveProjectPath(absolute ? std::string_view() : data_dir, text)) {
    return found->lexically_normal().string();
  }
  const std::string normalized = NormalizeSeparators(text);
  if (absolute) return std::filesystem::path(normalized).lexically_normal().string();
  std::string dir(data_dir);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + normalized;
}

}  // namespace kib
