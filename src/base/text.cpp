/*
 * UTF-8 helpers for project text: a validity check, Windows-1252 decoding for text that is not
 * valid UTF-8, case mapping over Latin-1, Latin Extended-A, basic Greek and Cyrillic,
 * case-insensitive comparison and search, trimming, and code-point counting. DecodeAt is the one
 * decoder behind every code-point walk. It returns a malformed sequence as one byte marked
 * invalid: MapCodePoints copies that byte through unchanged, the counters treat it as one code
 * point, and IsValidUtf8 rejects the text.
 */
#include "base/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kib {
namespace {

// Reads one code point at `pos` of valid UTF-8; on a malformed sequence returns
// the byte itself as a pseudo code point of length 1 so that callers pass it
// through unchanged.
struct Decoded {
  char32_t cp;
  std::size_t length;
  bool valid;
};

Decoded DecodeAt(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return {b0, 1, false};
  }
  // A sequence cut short by the end of the text is malformed, not read past.
  if (pos + length > s.size()) return {b0, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return {b0, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values past 0x10FFFF and surrogates: C0 80 decodes to 0, below the
  // two-byte minimum 0x80, so it fails.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {b0, 1, false};
  return {cp, length, true};
}

// Writes one to four bytes; 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) then 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 bytes 0x80..0x9F. The five unassigned bytes map to the C1
// control of the same value, as the Windows conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Lower-cases ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic capitals; any other code
// point comes back unchanged.
char32_t ToLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // 0x130 lowers to ASCII 'i' and 0x178 to 0xFF, outside the pairing rule below.
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs upper/lower case as even/odd code points, except
    // for the run 0x139..0x148 and 0x179..0x17E, which pair odd/even.
    const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // These four have no partner under the even/odd rule and stay as they are.
    if (c == 0x138 || c == 0x149 || c == 0x17F || c == 0x131) return c;
    if (odd_upper) return (c % 2 == 1) ? c + 1 : c;
    // 0x100 becomes 0x101 and 0x101 stays; in the odd runs 0x139 becomes 0x13A.
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  // Accented Greek capitals sit at irregular offsets: 0x388 + 37 = 0x3AD, 0x38E + 63 = 0x3CD.
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

char32_t ToUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // 0x130 and 0x131 stay as they are, so ToUpper does not undo ToLower for 0x130.
    if (c == 0x138 || c == 0x149 || c == 0x17F || c == 0x130 || c == 0x131) return c;
    const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_upper) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

template <typename Map>
std::string MapCodePoints(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = DecodeAt(text, pos);
    if (d.valid) {
      // Output length may differ from input: 0x130 (two bytes) lowers to 'i' (one byte).
      AppendUtf8(out, map(d.cp));
    } else {
      out += text[pos];  // a stray byte stays as it is
    }
    pos += d.length;
  }
  return out;
}

// Space and every control byte count; bytes of a multibyte UTF-8 sequence are all 0x80 or more, so
// they are never trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    // Runs of ASCII, nearly all of a project file, need no decoding: eight
    // bytes at a time while no high bit is set.
    std::uint64_t word;
    // With fewer than eight bytes left, checking falls back to one byte at a time.
    if (pos + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + pos, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Decoded d = DecodeAt(bytes, pos);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

std::string DecodeCp1252(std::string_view bytes) {
  std::string out;
  // A byte from 0x80 up grows to two or three UTF-8 bytes; the extra quarter is only a starting
  // capacity.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      // 0xA0-0xFF are the same code points in Unicode, as in Latin-1.
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string DecodeProjectText(std::string_view bytes) {
  // The whole text is taken as one encoding: a single invalid sequence makes every byte
  // Windows-1252.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeCp1252(bytes);
}

std::string FoldCase(std::string_view text) {
  return MapCodePoints(text, [](char32_t c) {
    const char32_t lower = ToLower(c);
    return lower == 0x3C2 ? char32_t{0x3C3} : lower;  // final sigma folds to sigma
  });
}

std::string LowerCase(std::string_view text) { return MapCodePoints(text, ToLower); }

std::string UpperCase(std::string_view text) { return MapCodePoints(text, ToUpper); }

bool SameText(std::string_view a, std::string_view b) {
  // Fast path: pure ASCII texts compare without allocating.
  bool ascii = true;
  for (char c : a) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  for (char c : b) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // ASCII folding keeps lengths, so differing lengths decide at once.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (ToLower(static_cast<unsigned char>(a[i])) != ToLower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  }
  // Stray bytes pass through FoldCase unchanged and must match exactly.
  return FoldCase(a) == FoldCase(b);
}

bool ContainsText(std::string_view haystack, std::string_view needle) {
  // An empty needle is found in any haystack, since find of an empty string returns 0.
  return FoldCase(haystack).find(FoldCase(needle)) != std::string::npos;
}

std::string TrimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsTrimmed(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::size_t CodePointLength(std::string_view text) {
  std::size_t count = 0;
  // A malformed byte counts as one code point.
  for (std::size_t pos = 0; pos < text.size(); ++count) pos += DecodeAt(text, pos).length;
  return count;
}

std::string LeftCodePoints(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  // Stops only on a code-point boundary; a count past the end gives the whole text.
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += DecodeAt(text, pos).length;
  return std::string(text.substr(0, pos));
}

}  // namespace kib
