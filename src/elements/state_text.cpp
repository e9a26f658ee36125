#include "elements/state_text.h"

#include "base/integer.h"
#include "base/text.h"

namespace kib {

StateText ParseStateText(const std::string& text) {
  StateText result;
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    result.name = text;
    return result;
  }
  result.name = text.substr(0, comma);
  result.has_size_part = true;
  std::string rest = LeftCodePoints(std::string_view(text).substr(comma + 1), 1000);
  std::size_t second = rest.find(',');
  // Without a second "," the width is read from an empty text, which does
  // not convert: the size stays.
  std::string width = second == std::string::npos ? std::string() : rest.substr(0, second);
  std::string height =
      LeftCodePoints(second == std::string::npos ? std::string_view(rest)
                                                 : std::string_view(rest).substr(second + 1),
                     1000);
  auto w = TryStrToInt(width);
  auto h = TryStrToInt(height);
  if (w && h && *w > 0 && *h > 0) result.size = Size{*w, *h};
  return result;
}

}  // namespace kib
