#include "elements/control_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/error.h"
#include "base/integer.h"

namespace kib {

int IntValue(const std::string& value) { return StrToInt(value); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RGB" (each digit doubled), as a TColor: red in the lowest
// byte. Nothing for any other text beginning with "#".
std::optional<std::uint32_t> WebColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 3) return std::nullopt;
  std::uint32_t channels[3] = {};
  const std::size_t width = hex.size() / 3;
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::size_t d = 0; d < 2; ++d) {
      const int digit = HexDigit(hex[c * width + (width == 2 ? d : 0)]);
      if (digit < 0) return std::nullopt;
      channels[c] = channels[c] * 16 + static_cast<std::uint32_t>(digit);
    }
  }
  return channels[0] | channels[1] << 8 | channels[2] << 16;
}

}  // namespace

std::optional<std::uint32_t> TryColorValue(std::string_view value) {
  std::size_t start = 0;
  while (start < value.size() && (value[start] == ' ' || value[start] == '\t')) ++start;
  // No integer begins with "#": the web form adds to the old ones without
  // changing what any of them means.
  if (start < value.size() && value[start] == '#') return WebColor(value.substr(start + 1));
  if (auto number = TryStrToInt(value)) return static_cast<std::uint32_t>(*number);
  return std::nullopt;
}

std::uint32_t ColorValue(std::string_view value) {
  if (auto color = TryColorValue(value)) return *color;
  throw ConvertError("'" + std::string(value) + "' is not a valid colour value (" + std::string(kColorForms) + ")");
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
