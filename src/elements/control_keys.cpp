#include "elements/control_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/integer.h"

namespace kib {

int IntValue(const std::string& value) { return StrToInt(value); }

std::uint32_t ColorValue(const std::string& value) {
  return static_cast<std::uint32_t>(StrToInt(value));
}

void SetFontHeight(platform::FontSpec& font, int height) {
  if (height == 0) return;
  // Pixels at 96 dots per inch to points; a cell height is taken as the
  // character height, which errs by the font's internal leading only.
  long long pixels = std::llabs(static_cast<long long>(height));
  font.size = static_cast<int>(std::max(1LL, std::llround(static_cast<double>(pixels) * 72.0 / 96.0)));
}

void AddFontStyle(platform::FontSpec& font, const std::string& word) {
  if (word == "Bold") font.bold = true;
  else if (word == "Italic") font.italic = true;
  else if (word == "Underline") font.underline = true;
  else if (word == "StrikeOut") font.strike_out = true;
}

}  // namespace kib
