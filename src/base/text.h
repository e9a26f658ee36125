#pragma once
// Text helpers. Every string in the engine is UTF-8 in a std::string; project
// files arrive as bytes and are decoded once (DecodeProjectText).

#include <string>
#include <string_view>

namespace kib {

// Valid UTF-8 stays as it is; anything else is read as Windows-1252.
std::string DecodeProjectText(std::string_view bytes);
std::string DecodeCp1252(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Case folding for name lookups: ASCII plus the Latin letters with accents
// (Latin-1 Supplement and Latin Extended-A) and Greek/Cyrillic basics.
std::string FoldCase(std::string_view text);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// True when the two texts are equal ignoring case ("ÄRGER" equals "ärger").
bool SameText(std::string_view a, std::string_view b);
// True when `needle` occurs in `haystack` ignoring case.
bool ContainsText(std::string_view haystack, std::string_view needle);

// Removes leading and trailing blanks and control characters (bytes <= 32).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Number of code points, and the first `count` code points of a UTF-8 text.
std::size_t CodePointLength(std::string_view text);
std::string LeftCodePoints(std::string_view text, std::size_t count);

}  // namespace kib
