#pragma once
// Values shared by the keys of the visual elements.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/label_control.h"

namespace kib {

// Integers: the platform's conversion; a bad value throws ConvertError.
int IntValue(const std::string& value);
// Colours: the platform's conversion of an integer in the layout $BBGGRR
// (decimal, or "$" and hexadecimal; system colours with the top bit set),
// or a web colour "#RRGGBB" / "#RGB", turned around into that layout. A bad
// value throws ConvertError naming the forms a colour takes.
std::uint32_t ColorValue(std::string_view value);
std::optional<std::uint32_t> TryColorValue(std::string_view value);
// The forms a colour takes, in words for a message.
inline constexpr std::string_view kColorForms =
    "write #RRGGBB as on the web, such as #FF00FF; $BBGGRR, such as $FF00FF; or a decimal number";
// Booleans of the project are true only as exactly "1".
inline bool FlagValue(const std::string& value) { return value == "1"; }

// "Fontheight" in the platform's convention: negative is the character
// height in pixels, positive the cell height; 0 keeps the size.
void SetFontHeight(platform::FontSpec& font, int height);
// "Fontstyle": exactly one of "Bold", "Italic", "Underline", "StrikeOut" adds
// that style; anything else adds nothing. Styles are never removed.
void AddFontStyle(platform::FontSpec& font, const std::string& word);

}  // namespace kib
