#include "base/file_name.h"

#include "base/text.h"

namespace kib {

namespace {

// Code points; a UTF-8 name this long stays well under the usual 255 bytes.
constexpr std::size_t kMaxNameCodePoints = 60;

}  // namespace

std::string FileNameFromTitle(std::string_view title, std::string_view fallback) {
  std::string name;
  name.reserve(title.size());
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
      // A separator or a control character becomes a blank, so that words
      // stay apart.
      name.push_back(' ');
    } else if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
      name.push_back('_');
    } else {
      name.push_back(c);
    }
  }
  name = Trim(name);
  // No hidden file, and never "." or "..".
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(name.begin());
  name = Trim(LeftCodePoints(name, kMaxNameCodePoints));
  if (name.empty()) return std::string(fallback);
  return name;
}

}  // namespace kib
