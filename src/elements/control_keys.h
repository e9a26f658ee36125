#pragma once
// Values shared by the keys of the visual elements.

#include <cstdint>
#include <string>

#include "platform/label_control.h"

namespace kib {

// Integers and colours: the platform's conversion; a bad value throws ConvertError.
int IntValue(const std::string& value);
std::uint32_t ColorValue(const std::string& value);
// Booleans of the project are true only as exactly "1".
inline bool FlagValue(const std::string& value) { return value == "1"; }

// "Fontheight" in the platform's convention: negative is the character
// height in pixels, positive the cell height; 0 keeps the size.
void SetFontHeight(platform::FontSpec& font, int height);
// "Fontstyle": exactly one of "Bold", "Italic", "Underline", "StrikeOut" adds
// that style; anything else adds nothing. Styles are never removed.
void AddFontStyle(platform::FontSpec& font, const std::string& word);

}  // namespace kib
