#pragma once
// The platform's string-to-integer conversion: leading blanks, optional sign,
// decimal digits, or "$" / "0x" followed by hexadecimal digits; nothing else
// (no trailing blanks).

#include <cstdint>
#include <optional>
#include <string_view>

namespace kib {

// The forms StrToInt takes, in words for a message.
inline constexpr std::string_view kIntegerForms = "write a whole number such as 120 or -5, or $ and hexadecimal digits such as $78";

// Throws ConvertError ("'abc' is not a valid integer value (...)", naming the
// forms it takes) on bad input or overflow.
std::int32_t StrToInt(std::string_view text);
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace kib
