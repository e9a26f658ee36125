#include "base/text.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(DecodeProjectText, KeepsUtf8AndReadsAnythingElseAsWindows1252) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xC3\x84rger", "\xC3\x84rger"},          // valid UTF-8 "Ärger" stays
      {"\xC4rger", "\xC3\x84rger"},              // 1252 Ä
      {"\x80 5", "\xE2\x82\xAC 5"},              // euro sign
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
      {"\x81", "\xC2\x81"},                      // unassigned byte: the C1 control
      {"\xC3", "\xC3\x83"},                      // a cut-off UTF-8 sequence is 1252
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // encoded surrogate is not UTF-8
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},          // overlong form is not UTF-8
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeProjectText(c.bytes), c.expected) << c.bytes;
  }
}

TEST(SameText, FoldsAsciiAndAccentedLatinGreekCyrillic) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Main Web", "MAIN WEB", true},
      {"\xC3\x84RGER", "\xC3\xA4rger", true},                // ÄRGER / ärger
      {"\xC5\x81\xC3\x93""D\xC5\xB9", "\xC5\x82\xC3\xB3""d\xC5\xBA", true},  // ŁÓDŹ / łódź
      {"\xC5\xB8", "\xC3\xBF", true},                        // Ÿ / ÿ
      {"\xCE\xA3\xCE\x9F\xCE\xA6", "\xCF\x83\xCE\xBF\xCF\x86", true},  // ΣΟΦ / σοφ
      {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", true},  // МИР / мир
      {"\xD0\x81", "\xD1\x91", true},                        // Ё / ё
      {"\xC3\x84", "A", false},                              // accents are not dropped
      {"abc", "abcd", false},
      {"", "", true},
      {"\xC3\x97", "\xC3\xB7", false},                       // × and ÷ are not a pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(CaseMapping, UpperAndLowerAreInverseOnLetters) {
  EXPECT_EQ(LowerCase("\xC3\x84Z\xC4\x8C"), "\xC3\xA4z\xC4\x8D");  // ÄZČ -> äzč
  EXPECT_EQ(UpperCase("\xC3\xA4z\xC4\x8D"), "\xC3\x84Z\xC4\x8C");
  EXPECT_EQ(UpperCase("stra\xC3\x9F" "e"), "STRA\xC3\x9F" "E");  // ß has no single upper case
  EXPECT_EQ(LowerCase("\xFF" "AB"), "\xFF" "ab");               // stray bytes pass through
}

TEST(ContainsText, IgnoresCase) {
  EXPECT_TRUE(ContainsText("Go to the \xC3\x84rger page", "\xC3\xA4RGER"));
  EXPECT_TRUE(ContainsText("abc", ""));
  EXPECT_FALSE(ContainsText("abc", "abd"));
}

TEST(Trim, RemovesBytesUpToBlank) {
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not trimmed
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
}

TEST(CodePoints, CountAndCutWithoutSplittingACharacter) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a ä € 😀
  EXPECT_EQ(CodePointLength(text), 4u);
  EXPECT_EQ(LeftCodePoints(text, 2), "a\xC3\xA4");
  EXPECT_EQ(LeftCodePoints(text, 10), text);
  EXPECT_EQ(LeftCodePoints(text, 0), "");
}

}  // namespace
}  // namespace kib
