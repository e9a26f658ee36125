/*
 * Tests that TSKBuilder loads project files: blocks become elements in file order behind the fixed
 * Main Web and Main Dialog, bitmap names are kept once ignoring case, states keep their raw lines,
 * and every load error names the file and a line. Each test gets a BuilderFixture, whose builder
 * works over a temporary directory. Load writes Config.KIB there and loads it, and Reset replaces
 * the builder, so a loop can load several files without one load's elements reaching the next.
 * Elements are looked up by name ignoring case, then cast to the concrete type their block
 * declares.
 */
#include <gtest/gtest.h>

#include "elements/action.h"
#include "elements/action_list.h"
#include "elements/behaviour.h"
#include "elements/button.h"
#include "elements/global_vars.h"
#include "elements/hook_action.h"
#include "elements/hooks.h"
#include "elements/label.h"
#include "elements/list_action.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/state.h"
#include "elements/tool_web.h"
#include "elements/builder_fixture.h"

namespace kib {
namespace {

using Names = std::vector<std::string>;

// Joins each name with its element's type in the builder's own order, so one comparison checks
// names, types and order together.
Names ElementNames(const TSKBuilder& builder) {
  Names names;
  for (const auto& [name, element] : builder.elements().entries()) {
    names.push_back(std::string(name) + ":" + std::string(element->TypeName()));
  }
  return names;
}

// The fixture's constructor builds the first builder, so every test starts with nothing loaded.
class LoadProjectTest : public ::testing::Test, public testing::BuilderFixture {};

TEST_F(LoadProjectTest, FixedElementsHeadTheListAndLookupIgnoresCase) {
  EXPECT_EQ(ElementNames(builder()), (Names{"Main Web:Web", "Main Dialog:MainDialog"}));
  EXPECT_EQ(builder().FindElement("main web"), &builder().main_web());
  EXPECT_EQ(builder().FindElement("MAIN DIALOG"), &builder().main_dialog());
  EXPECT_EQ(builder().FindElement(""), nullptr);
  // A GlobalVars block holds variables and never becomes a named element, so its type name finds
  // nothing.
  EXPECT_EQ(builder().FindElement("GlobalVars"), nullptr);
}

// Besides every block type, the file carries traps whose effects the test below checks: an unknown
// Toolbar block is skipped, "end " with a trailing blank does not close the Title label, a state
// named "normal" sits beside "Normal", and a second GlobalVars block follows the first.
const char kProject[] =
    "Surfkib=V3.0\r\n"
    "Object=Label\r\nName=NeverSeen\r\nend\r\n"  // the block scan starts at line index 2
    "Object=Bitmaps\r\nA=Graphics\\skin.bmp\r\nB=Graphics\\down.bmp\r\nend\r\n"
    "Object=GlobalVars\r\nHome=index.htm\r\nUrl=a=b\r\nend\r\n"
    "Object=MainDialog\r\nNormalState=Normal\r\nend\r\n"
    "Object=Web\r\nStartpage=<_Home_>\r\n"
    "Object=Hooks\r\nHook=http://x/\r\nObject=Action\r\nTarget=Main Dialog\r\nCommand=Set State\r\n"
    "Parameter=Big\r\nend\r\nend\r\nend\r\n"
    "Object=Toolbar\r\nName=Skipped\r\nend\r\n"
    "Object=Toolweb\r\nName=Side\r\nName=Side2\r\nend\r\n"
    "Object=Panel\r\nName=Drawer\r\n"
    "Object=Behaviour\r\nActionList=Open\r\nObject=Action\r\nObject=Action\r\nTarget=Drawer\r\n"
    "Command=Show\r\nend\r\nend\r\nend\r\nend\r\n"
    "Object=Label\r\nName=Title\r\nend \r\nCaption=x\r\nend\r\n"
    "Object=Button\r\nName=Back\r\nObject=Action\r\nTarget=Main Web\r\nCommand=Back\r\nend\r\nend\r\n"
    "Object=Edit\r\nName=Address\r\nend\r\n"
    "Object=State\r\nName=Normal\r\nObject=Label\r\nName=Title\r\nend\r\nendState\r\n"
    "Object=State\r\nName=normal\r\nendState\r\n"
    "Object=GlobalVars\r\nHome=second.htm\r\nend\r\n";

TEST_F(LoadProjectTest, ANamedBitmapIsRecordedOnceWhateverItsCase) {
  // The registry holds no duplicates ignoring case; what a check lists is what it holds.
  Load("h\r\nx\r\nObject=Bitmaps\r\nA=Graphics\\bn.bmp\r\nB=graphics\\BN.BMP\r\nC=Graphics\\bn.bmp\r\n"
       "D=bn.bmp\r\nend\r\n");
  // B differs from A only in case and C repeats A exactly, so both are dropped; D has no folder,
  // so its text differs and it is kept, after A.
  EXPECT_EQ(builder().bitmap_names(), (Names{"Graphics\\bn.bmp", "bn.bmp"}));
}

TEST_F(LoadProjectTest, LoadsEveryBlockTypeInFileOrder) {
  Load(kProject);
  EXPECT_EQ(ElementNames(builder()),
            (Names{"Main Web:Web", "Main Dialog:MainDialog", "Side:Toolweb", "Side2:Toolweb",
                   "Drawer:Panel", "Title:Label", "Back:Button", "Address:Edit"}));
  EXPECT_EQ(builder().bitmap_names(), (Names{"Graphics\\skin.bmp", "Graphics\\down.bmp"}));

  // A second GlobalVars block appends; lookups find the first.
  TBGlobalVars& vars = builder().global_vars();
  // Three variables: Home and Url from the first block, plus the second block's Home; Url keeps
  // "a=b" because only the first '=' splits the line.
  ASSERT_EQ(vars.VariableCount(), 3u);
  EXPECT_EQ(vars.GetVariable("Home"), "index.htm");
  EXPECT_EQ(vars.GetVariable("Url"), "a=b");

  // "Normal" and "normal" are both kept as states; FindState returns the first.
  ASSERT_EQ(builder().states().size(), 2u);
  TBState* normal = builder().FindState("NORMAL");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->name(), "Normal");
  EXPECT_EQ(normal->lines(), (std::vector<std::string_view>{"Object=Label", "Name=Title", "end"}));
  EXPECT_TRUE(builder().states().entries()[1].second->lines().empty());

  auto& button = dynamic_cast<TBButton&>(*builder().FindElement("back"));
  EXPECT_TRUE(button.enabled());
  EXPECT_EQ(button.action().target(), "Main Web");
  EXPECT_EQ(button.action().command(), "Back");

  const auto& hooks = builder().main_web().hooks().hooks();
  ASSERT_EQ(hooks.size(), 1u);
  EXPECT_EQ(hooks[0].first, "http://x/");
  EXPECT_EQ(hooks[0].second->parameter(), "Big");

  // The line after "ActionList=" is the list's opening line and is never read,
  // even when it is "Object=Action".
  auto& panel = dynamic_cast<TBControl&>(*builder().FindElement("Drawer"));
  TBActionList* open = panel.behaviour().FindActionList("OPEN");
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->actions().size(), 1u);
  EXPECT_EQ(open->actions()[0]->target(), "Drawer");
  EXPECT_EQ(open->actions()[0]->command(), "Show");

  ASSERT_EQ(builder().skipped_blocks().size(), 1u);
  EXPECT_EQ(builder().skipped_blocks()[0].type, "Toolbar");
  EXPECT_EQ(builder().skipped_blocks()[0].line, 27u);
}

// A state keeps its lines packed in one text: lines of every length (empty,
// one byte, past the 127 and 16383 bytes that a one- or two-byte length
// holds) and of any bytes come back as they were read.
TEST_F(LoadProjectTest, AStateGivesBackItsLinesAsRead) {
  const std::vector<std::string> stored = {"", "x", std::string(127, 'a'), std::string(128, 'b'),
                                           std::string(16384, 'c'), std::string("n\0\x80\xFF", 4), "end"};
  std::vector<std::string> lines = {"h", "x", "Object=State", "Name=Big"};
  lines.insert(lines.end(), stored.begin(), stored.end());
  lines.push_back("endState");
  // The lines go to the loader as a ProjectLines value, not through a written file. The first
  // stored line sits at index 4, hence first_line() is 5.
  builder().LoadProject(ProjectLines("Config.KIB", lines));
  TBState* state = builder().FindState("big");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->lines(), std::vector<std::string_view>(stored.begin(), stored.end()));
  EXPECT_EQ(state->first_line(), 5u);
}

TEST_F(LoadProjectTest, NameAppliesOnlyAtFirstLoad) {
  Load("h\r\nx\r\nObject=Label\r\nName=First\r\nend\r\n");
  auto& label = dynamic_cast<TBLabel&>(*builder().FindElement("First"));
  const ProjectLines state_lines("state", {"Object=Label", "Name=Renamed", "end"});
  std::size_t index = 0;
  // In State mode the block is read from its opening line. Name is a first-load key, so the label
  // keeps its name, and index stops on the block's "end" line, 2.
  label.LoadBlock(state_lines, index, LoadMode::State);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(label.name(), "First");
  EXPECT_EQ(builder().FindElement("Renamed"), nullptr);
}

TEST_F(LoadProjectTest, ScrambledProjectLoadsLikeThePlainOne) {
  const std::string plain = "Object=Edit\nName=Box\nend\nObject=GlobalVars\nKey=Value\nend";
  std::vector<std::string> lines = {"Surfkib=V3.0E", "anything"};
  std::size_t start = 0;
  // Using <= also pushes the last piece, which has no '\n' after it.
  while (start <= plain.size()) {
    const auto end = std::min(plain.find('\n', start), plain.size());
    lines.push_back(plain.substr(start, end - start));
    start = end + 1;
  }
  std::string file;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::string line = lines[l];
    for (std::size_t i = 0; l > 0 && i < line.size(); ++i) {
      int c = static_cast<unsigned char>(line[i]) + static_cast<int>(l % 10 + (i + 1) % 10);
      // Taking 95 off anything above 126 keeps printable input printable.
      if (c > 126) c -= 95;
      line[i] = static_cast<char>(c);
    }
    file += line + "\r\n";
  }
  Load(file);
  EXPECT_NE(builder().FindElement("Box"), nullptr);
  EXPECT_EQ(builder().global_vars().GetVariable("Key"), "Value");
}

TEST_F(LoadProjectTest, ErrorsNameTheFileAndTheLine) {
  struct Case {
    const char* file;
    const char* message;  // after the file's path
  };
  // Each message names the block's opening line, then the file's last line. An Action's "end"
  // closes only the Action. A state needs "endState", not "end". A file without a final line break
  // still ends on its last line.
  const Case cases[] = {
      {"h\r\nx\r\nObject=Label\r\nName=A\r\n",
       ": line 3: the Label block is not closed: the file ends (line 4) before its \"end\" line"},
      {"h\r\nx\r\nObject=Button\r\nName=B\r\nObject=Action\r\nend\r\n",
       ": line 3: the Button block is not closed: the file ends (line 6) before its \"end\" line"},
      {"h\r\nx\r\nObject=State\r\nName=S\r\nend\r\n",
       ": line 3: the State block is not closed: the file ends (line 5) before its \"endState\" line"},
      {"h\r\nx\r\nObject=State",
       ": line 3: the State block is not closed: the file ends (line 3) before its \"endState\" line"},
      {"h\r\nx\r\nObject=Bitmaps\r\nA=b.bmp\r\nend \r\n",
       ": line 3: the Bitmaps block is not closed: the file ends (line 5) before its \"end\" line"},
      {"only a header\r\n",
       ": line 1: the project file ends before its first block (it needs a header line and a "
       "second line)"},
  };
  for (const auto& c : cases) {
    // A failed load may leave elements behind, so each case starts from a new builder.
    Reset();
    const std::string path = WriteConfig(c.file);
    try {
      builder().LoadProject(path);
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const LoadError& error) {
      EXPECT_EQ(std::string(error.what()), path + c.message);
    }
  }
  // A file that cannot be read also raises LoadError.
  EXPECT_THROW(builder().LoadProject(dir().dir() + "Missing.KIB"), LoadError);
}

TEST_F(LoadProjectTest, ScreenSaverModeFollowsTheExtension) {
  // Only a ".scr" extension counts, in any case; the bare name "scr" has no extension.
  for (const auto& [exe, saver] : std::vector<std::pair<std::string, bool>>{
           {"browser.scr", true}, {"BROWSER.SCR", true}, {"browser.scx", false}, {"scr", false}}) {
    BuilderOptions options;
    options.executable_name = exe;
    TSKBuilder builder(platform(), options);
    EXPECT_EQ(builder.IsScreenSaver(), saver) << exe;
  }
}

}  // namespace
}  // namespace kib
