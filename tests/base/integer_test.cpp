/*
 * Checks that StrToInt and TryStrToInt read decimal and "$" or "0x" hexadecimal forms, signs and
 * leading blanks, and that every text they reject raises a ConvertError whose message quotes that
 * text.
 */
#include "base/integer.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace kib {
namespace {

TEST(StrToInt, AcceptsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Hexadecimal values of up to eight digits wrap into the signed 32-bit range, so "$FFFFFFFF"
  // gives -1, while decimal values past the int32 limits are rejected.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FF", 255},
      {"$ff00ff", 0xFF00FF},
      {"0x10", 16},
      {"0X1a", 26},
      {"-$10", -16},
      {"$80000005", static_cast<std::int32_t>(0x80000005u)},  // a system colour
      {"$FFFFFFFF", -1},
      {" 400", 400},  // "Width= 400": leading blanks are skipped
      {" \t-3", -3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(StrToInt, RejectsEverythingElseNamingTheText) {
  const char* bad[] = {"", "abc", " ", "5 ", "- 5", "1.5", "12a", "-", "+", "$", "0x", "$G1",
                       "2147483648", "-2147483649", "$100000000", "99999999999999999999", "--1"};
  // For each text, TryStrToInt returning nothing and StrToInt throwing must agree. Trailing blanks
  // and a blank after the sign are rejected, unlike leading blanks.
  for (const char* text : bad) {
    EXPECT_FALSE(TryStrToInt(text).has_value()) << text;
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const ConvertError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value (" +
                                               std::string(kIntegerForms) + ")");
    }
  }
}

}  // namespace
}  // namespace kib
