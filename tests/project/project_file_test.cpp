#include "project/project_file.h"

#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

using Lines = std::vector<std::string>;

// The lines as strings of their own, to compare with a list.
Lines Copied(const ProjectLines& lines) { return Lines(lines.lines().begin(), lines.lines().end()); }

TEST(SplitLines, BreaksAtCrLfCrAndLf) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.bytes), c.lines);
    EXPECT_EQ(Copied(ParseProjectText("f", c.bytes)), c.lines);
  }
}

// The parser finds line breaks several bytes at a time: for any mix of
// breaks and other bytes, wherever they fall in its words, it splits as
// SplitLines does.
TEST(ParseProjectText, SplitsAsSplitLinesWhereverTheBreaksFall) {
  std::mt19937 random(8);
  const std::string alphabet("ab\r\n\0=", 6);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 70);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : bytes) c = alphabet[pick(random)];
    ASSERT_EQ(Copied(ParseProjectText("f", bytes)), SplitLines(bytes)) << ::testing::PrintToString(bytes);
  }
}

TEST(DecodeProjectLines, RotatesPrintableCharactersBackByLineAndPosition) {
  struct Case {
    std::size_t line_index;
    std::string stored;
    std::string plain;
  };
  const Case cases[] = {
      {1, "ab", "__"},               // shifts 2 and 3
      {1, "!", "~"},                 // 33 - 2 = 31 wraps to 126
      {1, "\"", " "},                // 34 - 2 = 32
      {1, "\tb", "\t_"},             // a tab stays and still counts as position 1
      {1, "\xE4" "b", "\xE4_"},      // so does a byte above 126
      {10, "123456789A", "000000000A"},  // line 10: shift = position; position 10: none
      {3, " ~", "{y"},               // 32 - 4 = 28 wraps to 123; 126 - 5 = 121
  };
  for (const auto& c : cases) {
    Lines lines(c.line_index + 1, "header");
    lines[c.line_index] = c.stored;
    DecodeProjectLines(lines);
    EXPECT_EQ(lines[c.line_index], c.plain) << "line " << c.line_index << " " << c.stored;
    EXPECT_EQ(lines[0], "header");
  }
}

TEST(ParseProjectText, UnscramblesOnlyUnderTheExactHeader) {
  EXPECT_EQ(Copied(ParseProjectText("f", "Surfkib=V3.0E\r\nab\r\n")), (Lines{"Surfkib=V3.0E", "__"}));
  EXPECT_EQ(Copied(ParseProjectText("f", "surfkib=v3.0e\r\nab")), (Lines{"surfkib=v3.0e", "ab"}));
  EXPECT_EQ(Copied(ParseProjectText("f", "Surfkib=V3.0E \r\nab")), (Lines{"Surfkib=V3.0E ", "ab"}));
  EXPECT_EQ(Copied(ParseProjectText("f", "\xEF\xBB\xBFSurfkib=V3.0E\nab")),
            (Lines{"Surfkib=V3.0E", "__"}));
}

TEST(ParseProjectText, DecodesTheTextAfterUnscrambling) {
  // Unscrambling works on bytes: a 1252 byte above 126 passes through and is
  // decoded afterwards, next to shifted ASCII.
  const auto lines = Copied(ParseProjectText("f", "Surfkib=V3.0E\nab\xC4"));
  EXPECT_EQ(lines[1], "__\xC3\x84");
  // One byte that is not UTF-8 makes the whole file 1252, even lines that would pass as UTF-8.
  const auto mixed = Copied(ParseProjectText("f", "h\n\xC3\xA4\n\xE4"));
  EXPECT_EQ(mixed, (Lines{"h", "\xC3\x83\xC2\xA4", "\xC3\xA4"}));
}

TEST(ProjectLines, AtPastTheEndNamesFileAndLine) {
  const ProjectLines lines("Config.KIB", {"h", "x", "Object=Label"});
  EXPECT_EQ(lines.at(2), "Object=Label");
  try {
    lines.at(3);
    ADD_FAILURE() << "no error";
  } catch (const UnexpectedEndError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Config.KIB: line 3: the block is not closed (unexpected end of file)");
  }
}

TEST(KeyValue, SplitAtTheFirstEqualsSignWithoutTrimming) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Value=a=b", "Value", "a=b"},
      {"end ", "", "end "},
      {" Home = index.htm", " Home ", " index.htm"},
      {"=x", "", "x"},
      {"Key=", "Key", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyOf(c.line), c.key) << c.line;
    EXPECT_EQ(ValueOf(c.line), c.value) << c.line;
  }
}

TEST(ReadProjectFile, ReadsFromDiskAndNamesAFileItCannotRead) {
  testing::TempDir dir;
  const std::string path = dir.Write("Config.KIB", "header\r\nsecond\r\n");
  const ProjectLines lines = ReadProjectFile(path);
  EXPECT_EQ(lines.file_name(), path);
  EXPECT_EQ(Copied(lines), (Lines{"header", "second"}));

  for (const std::string& bad : {dir.dir() + "missing.KIB", dir.dir()}) {
    try {
      ReadProjectFile(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const LoadError& error) {
      EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
    }
  }
}

// A file past the limit is refused at once, with a reason.
TEST(ReadProjectFile, RefusesAFileLargerThanAnyProject) {
  testing::TempDir dir;
  std::string big(kMaxProjectFileBytes + 1, 'x');
  const std::string path = dir.Write("Config.KIB", big);
  try {
    ReadProjectFile(path);
    ADD_FAILURE() << "a file past the limit was read";
  } catch (const LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("larger than 16 MB"), std::string::npos) << error.what();
  }
  EXPECT_NO_THROW(ReadProjectFile(dir.Write("Small.KIB", std::string(kMaxProjectFileBytes - 100, 'y'))));
}

TEST(ScanUserAgent, TakesTheLastUserAgentLineOfTheWholeFile) {
  testing::TempDir dir;
  EXPECT_EQ(ScanUserAgent(dir.Write("a.KIB", "UserAgent=first\nx\nObject=Web\nUserAgent=second\nend\n")),
            "second");
  EXPECT_EQ(ScanUserAgent(dir.Write("b.KIB", "UserAgent=only the header\nx\n")), "only the header");
  EXPECT_EQ(ScanUserAgent(dir.Write("c.KIB", "h\nx\nuseragent=case matters\n")), std::nullopt);
  // Scrambled: "UserAgent=Z" stored on line 2 so that it reads back plainly.
  std::string stored = "UserAgent=Z";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    int c = static_cast<unsigned char>(stored[i]) + static_cast<int>(2 % 10 + (i + 1) % 10);
    if (c > 126) c -= 95;
    stored[i] = static_cast<char>(c);
  }
  EXPECT_EQ(ScanUserAgent(dir.Write("d.KIB", "Surfkib=V3.0E\nx\n" + stored + "\n")), "Z");
  EXPECT_THROW(ScanUserAgent(dir.dir() + "missing.KIB"), LoadError);
}

TEST(PreScanProject, FlagKeysAreBooleansWhoseLastLineWins) {
  testing::TempDir dir;
  struct Case {
    const char* text;
    bool private_browsing;
    bool page_menu;
    bool gpu;
  };
  const Case cases[] = {
      {"h\nx\n", false, true, false},  // today's browsers keep their data and menus, pages in software
      {"h\nx\nObject=Web\nPrivateBrowsing=1\nPageMenu=0\nGPU=1\nend\n", true, false, true},
      {"h\nPrivateBrowsing=1\nx\nPrivateBrowsing=0\nGPU=1\nGPU=0\n", false, true, false},
      {"h\nx\nPrivateBrowsing=yes\nPageMenu=1\nGPU=yes\n", false, true, false},  // only "1" is true
      {"h\nx\nPageMenu=\n", false, false, false},
      {"h\nx\nprivatebrowsing=1\ngpu=1\n", false, true, false},  // keys are exact
  };
  for (const Case& c : cases) {
    const ProjectPreScan scan = PreScanProject(dir.Write("p.KIB", c.text));
    EXPECT_EQ(scan.private_browsing, c.private_browsing) << c.text;
    EXPECT_EQ(scan.page_menu, c.page_menu) << c.text;
    EXPECT_EQ(scan.gpu, c.gpu) << c.text;
  }
}

}  // namespace
}  // namespace kib
