#pragma once
// The platform's string-to-integer conversion: leading blanks, optional sign,
// decimal digits, or "$" / "0x" followed by hexadecimal digits; nothing else
// (no trailing blanks).

#include <cstdint>
#include <optional>
#include <string_view>

namespace kib {

// Throws ConvertError ("'abc' is not a valid integer value") on bad input or overflow.
std::int32_t StrToInt(std::string_view text);
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace kib
