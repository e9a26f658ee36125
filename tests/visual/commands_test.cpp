/*
 * Checks how command lines are split into a program and its arguments and how a state's text is
 * split into a name and an optional size. SplitProgramCommand takes the command, an expander that
 * is applied to each word, and a predicate that says which file names exist. SplitClientCommand
 * cuts a registered client command before its first switch, with an optional replacement for the
 * program-files variable. ParseStateText reads a name, optionally followed by a comma and a size.
 * Each test runs a table of cases and prints the input next to any failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "elements/program_command.h"
#include "elements/state_text.h"

namespace kib {

// gtest finds these PrintTo overloads by argument-dependent lookup in namespace kib, so a failed
// EXPECT_EQ prints the fields instead of raw bytes.
void PrintTo(const ProgramLaunch& launch, std::ostream* os) {
  *os << "{file '" << launch.file << "', parameters '" << launch.parameters << "', dir '"
      << launch.working_dir << "'}";
}

void PrintTo(const ProgramCall& call, std::ostream* os) {
  *os << "{file '" << call.file << "', arguments";
  // Each argument is printed in brackets, so an empty argument or one that holds spaces still
  // shows where it begins and ends.
  for (const std::string& argument : call.arguments) *os << " [" << argument << "]";
  *os << ", dir '" << call.working_dir << "'}";
}

namespace {

TEST(ExecProgramSplit, FindsTheLongestExistingFile) {
  // Only these names count as existing files, so a path with spaces becomes the program only when
  // the whole spaced prefix is listed.
  std::set<std::string> files = {"C:/Tools/app.exe", "C:/My Docs/read me.txt", "doc.txt"};
  auto exists = [&](const std::string& name) { return files.count(name) > 0; };
  // An identity expander: these commands hold no placeholders.
  auto as_written = [](const std::string& word) { return word; };
  using Words = std::vector<std::string>;
  struct Case {
    const char* command;
    ProgramCall expected;
  } cases[] = {
      {"C:/Tools/app.exe -x", {"C:/Tools/app.exe", Words{"-x"}, "C:/Tools/"}},
      {"C:/Tools/app.exe -x  -y", {"C:/Tools/app.exe", Words{"-x", "-y"}, "C:/Tools/"}},
      {"  C:/My Docs/read me.txt \n", {"C:/My Docs/read me.txt", {}, "C:/My Docs/"}},
      {"\"C:/My Docs/read me.txt\" -p", {"C:/My Docs/read me.txt", Words{"-p"}, "C:/My Docs/"}},
      {"doc.txt", {"doc.txt", {}, ""}},
      {"notepad readme.txt", {"notepad", Words{"readme.txt"}, ""}},
      {"notepad a \"b c\" \"say \"\"hi\"\"\"", {"notepad", Words{"a", "b c", "say \"hi\""}, ""}},
      {"http://example.com/", {"http://example.com/", {}, ""}},
      {"", {"", {}, ""}},
  };
  // The expected working directory is the program's text up to and including its last slash, or
  // empty when there is none. A quoted field keeps its spaces and reads a doubled quote as one
  // quote. Leading and trailing blanks and a newline are dropped.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitProgramCommand(c.command, as_written, exists), c.expected) << c.command;
  }
}

// What a placeholder inserts is one argument, whatever it holds: a page that
// chose an address chooses no further arguments and never the program.
TEST(ExecProgramSplit, PlaceholdersStayInsideTheirArgument) {
  // Only the expanded viewer path exists, so a path with a space that came from a placeholder can
  // still be found as the program.
  std::set<std::string> files = {"/opt/My Tools/viewer"};
  auto exists = [&](const std::string& name) { return files.count(name) > 0; };
  const std::map<std::string, std::string> values = {
      {"<_scan_>", "http://host/doc.pdf EXTRA --output=/etc/x"},
      {"<_currentdir_>", "/opt/My Tools/"},
      {"<_Main Web.url_>", "a \"b\" c"},
      {"<_empty_>", ""},
  };
  // Replaces every occurrence of each placeholder in one word, the same way the engine expands a
  // word before it is placed in the call.
  auto expand = [&](const std::string& word) {
    std::string out = word;
    for (const auto& [name, value] : values) {
      // The search resumes after the inserted value, so a value that contains its own placeholder
      // name is not expanded again in a loop.
      for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + value.size())) {
        out.replace(at, name.size(), value);
      }
    }
    return out;
  };
  using Words = std::vector<std::string>;
  struct Case {
    const char* command;
    ProgramCall expected;
  } cases[] = {
      {"/usr/bin/touch <_scan_>", {"/usr/bin/touch", Words{"http://host/doc.pdf EXTRA --output=/etc/x"}, ""}},
      {"<_currentdir_>viewer --open=<_scan_>",
       {"/opt/My Tools/viewer", Words{"--open=http://host/doc.pdf EXTRA --output=/etc/x"}, "/opt/My Tools/"}},
      {"<_scan_> -x", {"http://host/doc.pdf EXTRA --output=/etc/x", Words{"-x"}, ""}},
      {"show <_Main Web.url_> end", {"show", Words{"a \"b\" c", "end"}, ""}},
      {"show \"<_empty_>\" <_empty_>", {"show", Words{"", ""}, ""}},
  };
  // The expanded value stays a single argument even when it holds spaces or quotes. It can even
  // become the program, as in the third case, and an empty value still yields an empty argument.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitProgramCommand(c.command, expand, exists), c.expected) << c.command;
  }
}

TEST(ExecProgramSplit, ArgumentsAreCappedAt1000Characters) {
  // No file exists, so the program is just the first word.
  auto none = [](const std::string&) { return false; };
  auto as_written = [](const std::string& word) { return word; };
  auto launch = SplitProgramCommand("prog " + std::string(1500, 'a') + " b", as_written, none);
  EXPECT_EQ(launch.file, "prog");
  ASSERT_EQ(launch.arguments.size(), 1u);
  // One argument of exactly 1000 characters is expected, so the trailing " b" beyond the cap does
  // not come back as a second argument.
  EXPECT_EQ(launch.arguments[0].size(), 1000u);
}

// The parameters keep their leading space. A quoted program keeps its quotes. A leading slash
// counts as a switch only after a blank, so "/usr/bin/mailer" alone is the program.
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
    // A null pointer leaves %ProgramFiles% as written; otherwise it is replaced by the given text,
    // with the backslashes kept as they stand.
    EXPECT_EQ(SplitClientCommand(c.command, c.expand ? &programs : nullptr), c.expected) << c.command;
  }
}

// has_size_part is true whenever a comma follows the name. A size is expected only for exactly two
// positive numbers: zero, a missing number, an extra number or a non-number yields none but keeps
// the name. The name may be empty.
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
