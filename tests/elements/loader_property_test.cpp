// The loader on damaged input (fixed seeds, so a failure repeats): random
// bytes, a real project cut at every line, and lines shuffled and dropped at
// random. Each load either succeeds or raises LoadError naming the file and a
// line inside it; nothing else may happen.

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "elements/builder.h"
#include "headless/headless_platform.h"
#include "project/project_file.h"

namespace kib {
namespace {

// This project loads cleanly, as the truncation test asserts first. Each "x" fills a line right
// after ActionList= or Hook=, and Loop's value names Loop itself, so expansion meets a variable
// that refers to itself.
const char* const kProject[] = {
    "Surfkib=V3.0", "demo",
    "Object=Bitmaps", "A=Graphics\\skin.bmp", "end",
    "Object=GlobalVars", "Home=index.htm", "Loop=<_Loop_>", "end",
    "Object=MainDialog", "NormalState=Normal", "Object=Behaviour", "ActionList=Go", "x",
    "Object=Action", "Target=Main Web", "Command=Back", "end", "end", "end", "end",
    "Object=Web", "Startpage=<_Home_>", "Object=Hooks", "Hook=http://a/", "x", "Cancel=1", "end",
    "end", "end",
    "Object=Toolweb", "Name=Side", "Object=Behaviour", "end", "end",
    "Object=Panel", "Name=Drawer", "end",
    "Object=Label", "Name=Title", "end",
    "Object=Button", "Name=Back", "Object=Action", "Command=Back", "end", "end",
    "Object=Edit", "Name=Address", "end",
    "Object=State", "Name=Normal", "Object=Label", "Name=Title", "end", "endState",
};

// Loads the lines; returns an empty string or the LoadError's message.
std::string TryLoad(const std::vector<std::string>& lines) {
  // A new platform and builder for each attempt, so nothing carries over from one load to the
  // next.
  platform::HeadlessPlatform platform;
  TSKBuilder builder(platform, BuilderOptions{});
  try {
    builder.LoadProject(ProjectLines("Config.KIB", lines));
    for (const auto& [name, element] : builder.elements().entries()) {
      // A load that succeeds must also survive placeholder expansion on every element. Any
      // exception other than LoadError escapes and fails the test.
      element->ExpandPlaceholders("<_Home_><_" + std::string(name) + ".text_>");
    }
  } catch (const LoadError& error) {
    return error.what();
  }
  return {};
}

void ExpectLoadsOrNamesALine(const std::vector<std::string>& lines) {
  const std::string message = TryLoad(lines);
  if (message.empty()) return;
  static const std::regex kForm("^Config\\.KIB: line ([0-9]+): .+");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(message, match, kForm)) << message;
  const auto line = std::stoul(match[1]);
  EXPECT_LE(line, std::max<std::size_t>(lines.size(), 1)) << message;
}

TEST(LoaderProperty, EveryTruncationLoadsOrNamesALine) {
  const std::vector<std::string> full(std::begin(kProject), std::end(kProject));
  EXPECT_EQ(TryLoad(full), "");
  // keep runs from 0 to the full size, so both the empty file and the complete one are tried.
  for (std::size_t keep = 0; keep <= full.size(); ++keep) {
    ExpectLoadsOrNamesALine(std::vector<std::string>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep)));
  }
}

TEST(LoaderProperty, ShuffledAndDroppedLinesLoadOrNameALine) {
  std::mt19937 random(42);
  const std::vector<std::string> full(std::begin(kProject), std::end(kProject));
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> lines = full;
    std::uniform_int_distribution<std::size_t> pick(0, lines.size() - 1);
    for (int edits = 0; edits < 4; ++edits) {
      const std::size_t a = pick(random);
      const std::size_t b = pick(random);
      // Odd rounds swap four pairs of lines (a pair may be one line, swapped with itself). Even
      // rounds erase four lines and rebuild the distribution after each erase, so the next index
      // stays inside the shorter vector.
      if (round % 2) {
        std::swap(lines[a], lines[b]);
      } else if (a < lines.size()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a));
        pick = std::uniform_int_distribution<std::size_t>(0, lines.size() - 1);
      }
    }
    ExpectLoadsOrNamesALine(lines);
  }
}

TEST(LoaderProperty, RandomBytesLoadOrNameALine) {
  std::mt19937 random(1234);
  // Bytes biased towards the characters the format is made of.
  const std::string alphabet = "Object=endState\r\nBitmapsGlobalVarsMainDialogWebToolwebPanelLabel"
                               "ButtonEditActionHooksBehaviourActionListHook<_>.\xE4\x80";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 2000);
  for (int round = 0; round < 300; ++round) {
    // Rounds not divisible by 3 begin with the V3.0E header, the others with a plain first line.
    std::string bytes = round % 3 ? "Surfkib=V3.0E\n" : "h\n";
    const int n = length(random);
    for (int i = 0; i < n; ++i) bytes += alphabet[pick(random)];
    // The random bytes are split into lines the same way a file's text is, then copied into the
    // vector that TryLoad takes.
    const ProjectLines parsed = ParseProjectText("Config.KIB", bytes);
    ExpectLoadsOrNamesALine(std::vector<std::string>(parsed.lines().begin(), parsed.lines().end()));
  }
}

}  // namespace
}  // namespace kib
