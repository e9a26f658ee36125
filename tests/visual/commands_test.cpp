#include <gtest/gtest.h>

#include <set>
#include <string>

#include "elements/program_command.h"
#include "elements/state_text.h"

namespace kib {

void PrintTo(const ProgramLaunch& launch, std::ostream* os) {
  *os << "{file '" << launch.file << "', parameters '" << launch.parameters << "', dir '"
      << launch.working_dir << "'}";
}

namespace {

TEST(ExecProgramSplit, FindsTheLongestExistingFile) {
  std::set<std::string> files = {"C:/Tools/app.exe", "C:/My Docs/read me.txt", "doc.txt"};
  auto exists = [&](const std::string& name) { return files.count(name) > 0; };
  struct Case {
    const char* command;
    ProgramLaunch expected;
  } cases[] = {
      {"C:/Tools/app.exe -x", {"C:/Tools/app.exe", "-x", "C:/Tools/"}},
      {"C:/Tools/app.exe -x  -y", {"C:/Tools/app.exe", "-x  -y", "C:/Tools/"}},
      {"  C:/My Docs/read me.txt \n", {"C:/My Docs/read me.txt", "", "C:/My Docs/"}},
      {"doc.txt", {"doc.txt", "", ""}},
      {"notepad readme.txt", {"notepad", "readme.txt", ""}},
      {"notepad a b", {"notepad", "a b", ""}},
      {"http://example.com/", {"http://example.com/", "", ""}},
      {"", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitProgramCommand(c.command, exists), c.expected) << c.command;
}

TEST(ExecProgramSplit, ParametersAreCappedAt1000Characters) {
  auto none = [](const std::string&) { return false; };
  auto launch = SplitProgramCommand("prog " + std::string(1500, 'a'), none);
  EXPECT_EQ(launch.file, "prog");
  EXPECT_EQ(launch.parameters.size(), 1000u);
}

TEST(ClientCommandSplit, CutsBeforeTheFirstSwitch) {
  std::string programs = "C:/Programs/";
  struct Case {
    const char* command;
    bool expand;
    ProgramLaunch expected;
  } cases[] = {
      {"mail.exe", true, {"mail.exe", "", ""}},
      {"/usr/bin/mailer", true, {"/usr/bin/mailer", "", ""}},  // a path, not a switch
      {"/usr/bin/mailer /compose", true, {"/usr/bin/mailer", " /compose", ""}},
      {"\"C:\\P\\m.exe\" /mailurl:%1", true, {"\"C:\\P\\m.exe\"", " /mailurl:%1", ""}},
      {"%ProgramFiles%\\Mail\\mail.exe /mail", true, {"C:/Programs/\\Mail\\mail.exe", " /mail", ""}},
      {"%ProgramFiles%\\Mail\\mail.exe /mail", false, {"%ProgramFiles%\\Mail\\mail.exe", " /mail", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitClientCommand(c.command, c.expand ? &programs : nullptr), c.expected) << c.command;
  }
}

TEST(StateText, NameWithOptionalSize) {
  struct Case {
    const char* text;
    const char* name;
    bool has_size_part;
    std::optional<Size> size;
  } cases[] = {
      {"Big", "Big", false, std::nullopt},
      {"Big,800,600", "Big", true, Size{800, 600}},
      {"Big,800", "Big", true, std::nullopt},
      {"Big,0,600", "Big", true, std::nullopt},
      {"Big,800,600,5", "Big", true, std::nullopt},
      {"Big,x,600", "Big", true, std::nullopt},
      {",800,600", "", true, Size{800, 600}},
  };
  for (const auto& c : cases) {
    auto parsed = ParseStateText(c.text);
    EXPECT_EQ(parsed.name, c.name) << c.text;
    EXPECT_EQ(parsed.has_size_part, c.has_size_part) << c.text;
    EXPECT_EQ(parsed.size, c.size) << c.text;
  }
}

}  // namespace
}  // namespace kib
