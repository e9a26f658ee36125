// The linter against broken projects: one mistake each, and the exact report
// line an author reads for it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/project_check.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// Lines 1-13: a small project that checks clean. Each case appends its own
// lines from line 14 on.
const char kBase[] =
    "h\nx\n"
    "Object=MainDialog\nWidth=200\nHeight=100\nNormalState=Normal\nend\n"  // 3-7
    "Object=Panel\nName=Dock\nend\n"                                        // 8-10
    "Object=State\nName=Normal\nendState\n";                                // 11-13

// One parameterised case: a label shown when the case fails, the lines appended to kBase, and the
// full list of Problem::Text strings expected.
struct LintCase {
  const char* mistake;
  const char* lines;                    // appended to kBase
  std::vector<std::string> expected;    // every problem's report line, in order
};

// Runs once for each entry of kCases through INSTANTIATE_TEST_SUITE_P below.
class ProjectLintTest : public ::testing::TestWithParam<LintCase> {};

// Writes config into a fresh temporary folder, checks it with default options and returns every
// problem as Problem::Text, in report order. A failed load is flagged by EXPECT_TRUE, but the
// function still returns what was found, so one run shows both.
std::vector<std::string> Problems(const std::string& config) {
  testing::TempDir dir;
  dir.Write("Config.KIB", config);
  platform::HeadlessPlatform platform;
  const ProjectReport report = CheckProject(platform, dir.path().string(), CheckOptions{});
  EXPECT_TRUE(report.loaded) << report.error;
  std::vector<std::string> found;
  for (const auto& problem : report.problems) found.push_back(problem.Text());
  return found;
}

// Every case relies on this. Because the base checks clean, each expected list holds only what the
// appended lines cause.
TEST(ProjectLintBase, TheBaseProjectIsClean) { EXPECT_EQ(Problems(kBase), std::vector<std::string>{}); }

TEST_P(ProjectLintTest, ReportsTheMistakeAtItsLine) {
  const LintCase& c = GetParam();
  EXPECT_EQ(Problems(std::string(kBase) + c.lines), c.expected) << c.mistake;
}

// The expectations fix severities. A key with a near-miss suggestion, such as Widht, is an error,
// while Shadow, with no suggestion, is only a warning. Within one case, problems follow the file:
// the misspelt Parent case lists the block at 14 before the key at 16. The behaviour-action-list
// case and the colours case expect empty lists. They show that an action list reached through a
// Behaviour, matched regardless of case, and the #RRGGBB, #RGB, $BBGGRR and decimal colour forms
// all pass.
const LintCase kCases[] = {
    {"misspelt key", "Object=Label\nName=L\nParent=Dock\nWidht=20\nend\n",
     {"Config.KIB:17: error: unknown key \"Widht\" in a Label block: the line is ignored; did you "
      "mean \"Width\"?"}},
    {"key in the wrong case", "Object=Label\nName=L\nParent=Dock\nwidth=20\nend\n",
     {"Config.KIB:17: error: key \"width\" is written \"Width\": keys are compared with their "
      "case, so this line is ignored"}},
    {"key with a blank", "Object=Label\nName=L\nParent=Dock\nWidth =20\nend\n",
     {"Config.KIB:17: error: key \"Width \" has blanks around it: keys are compared exactly, so "
      "this line is ignored; write \"Width\""}},
    {"misspelt Parent leaves the button without a window",
     "Object=Button\nName=B\nParnet=Dock\nend\n",
     {"Config.KIB:14: error: the Button \"B\" has no \"Parent\" line: it is never shown",
      "Config.KIB:16: error: unknown key \"Parnet\" in a Button block: the line is ignored; did "
      "you mean \"Parent\"?"}},
    {"a key no block type knows", "Object=Panel\nName=P\nShadow=5\nend\n",
     {"Config.KIB:16: warning: unknown key \"Shadow\" in a Panel block: the line is ignored"}},
    {"Parent names nothing", "Object=Edit\nName=E\nParent=Dok\nend\n",
     {"Config.KIB:16: error: Parent \"Dok\" is no element of the project: the Edit \"E\" is never "
      "shown; did you mean \"Dock\"?"}},
    {"Target in the wrong case",
     "Object=Button\nName=B\nParent=Dock\nObject=Action\nTarget=Main web\nCommand=Back\nend\nend\n",
     {"Config.KIB:18: error: Target \"Main web\" must be written exactly \"Main Web\": the targets "
      "Main Dialog and Main Web are compared with their case and blanks"}},
    {"Target names nothing",
     "Object=Button\nName=B\nParent=Dock\nObject=Action\nTarget=Dack\nCommand=Show\nend\nend\n",
     {"Config.KIB:18: error: Target \"Dack\" is no element of the project: the action does "
      "nothing; did you mean \"Dock\"?"}},
    {"command the target does not have",
     "Object=Button\nName=B\nParent=Dock\nObject=Action\nTarget=Main Dialog\nCommand=SetState\n"
     "Parameter=Normal\nend\nend\n",
     {"Config.KIB:19: error: command \"SetState\" is neither a command of the Main Dialog nor one "
      "of its action lists: the action does nothing; did you mean \"Set State\"?"}},
    {"Set State names no state",
     "Object=Button\nName=B\nParent=Dock\nObject=Action\nTarget=Main Dialog\nCommand=Set State\n"
     "Parameter=Normall,300,200\nend\nend\n",
     {"Config.KIB:20: error: Set State names the state \"Normall\", which is not a state of the "
      "project: the command changes nothing; did you mean \"Normal\"?"}},
    {"action list of the target's behaviour is found",
     "Object=Panel\nName=P\nObject=Behaviour\nActionList=Pop\nObject=ActionList\nend\nend\nend\n"
     "Object=Button\nName=B\nParent=Dock\nObject=Action\nTarget=P\nCommand=pop\nend\nend\n",
     {}},
    {"popped state names no state", "Object=MainDialog\nPoppedState=Big\nend\n",
     {"Config.KIB:15: error: the popped state \"Big\" is not a state of the project"}},
    {"hook Source in the wrong case",
     "Object=Web\nObject=Hooks\nHook=x\nObject=HookAction\nSource=title change\nend\nend\nend\n",
     {"Config.KIB:18: error: hook Source \"title change\" listens to no event (\"URL\", \"Title "
      "Change\" or \"Status\"): the hook never fires; did you mean \"Title Change\"?"}},
    {"address box follows no web view",
     "Object=Edit\nName=A\nParent=Dock\nStyle=Addressbar:Main Wep\nend\n",
     {"Config.KIB:17: error: the address box follows \"Main Wep\", which is no web view of the "
      "project (\"Addressbar:Main Web\" or a tool web's name)"}},
    {"the main web as parent in other case",
     "Object=Label\nName=L\nParent=main web\nend\n",
     {"Config.KIB:16: error: Parent \"main web\" is compared with its case: the Label \"L\" is never "
      "shown; write \"Main Web\""}},
    {"colour before the edit box exists",
     "Object=Edit\nName=A\nParent=Dock\nColor=red\nStyle=Simple\nColor=255\nend\n",
     {"Config.KIB:17: warning: Color=red comes before \"Style\": the edit box does not exist yet, so "
      "the line has no effect; put it after \"Style\""}},
    {"bad number inside a state",
     "Object=State\nName=Big\nObject=Panel\nName=Dock\nTop=1O\nend\nendState\n",
     {"Config.KIB:18: error: Top=1O: \"1O\" is not a whole number (write a whole number such as 120 or -5, or $ "
      "and hexadecimal digits such as $78); applying the state \"Big\" stops here"}},
    {"a state's block names an element of another type",
     "Object=State\nName=Big\nObject=Label\nName=Dock\nend\nendState\n",
     {"Config.KIB:17: error: the state's Label block names \"Dock\", which is a Panel: its lines "
      "go to that Panel"}},
    {"end with a blank",
     "Object=Label\nName=L\nParent=Dock\nend \nObject=Label\nName=M\nParent=Dock\nend\n",
     {"Config.KIB:17: error: \"end \" does not close the Label block opened at line 14: a closing "
      "line is exactly \"end\", without blanks; the lines after it are read as part of that block",
      "Config.KIB:18: error: a Label block cannot stand inside the Label block opened at line 14: "
      "its lines are read as the Label's own; is the Label block's \"end\" missing?"}},
    {"endState in the wrong case",
     "Object=State\nName=Big\nObject=Panel\nName=Dock\nend\nendstate\nendState\n",
     {"Config.KIB:19: error: \"endstate\" does not close the state: a state ends with a line that "
      "is exactly \"endState\""}},
    {"placeholder names nothing", "Object=Web\nStartpage=<_Hme_>/index.htm\nend\n",
     {"Config.KIB:15: warning: placeholder \"<_Hme_>\" names nothing: it is replaced by nothing"}},
    {"placeholder in the wrong case",
     "Object=GlobalVars\nHome=index.htm\nend\nObject=Web\nStartpage=<_home_>\nend\n",
     {"Config.KIB:18: warning: placeholder \"<_home_>\" names nothing: it is replaced by nothing; did you "
      "mean \"<_Home_>\"?"}},
    {"placeholder with a misspelt element", "Object=Web\nStartpage=<_Dok.Top_>\nend\n",
     {"Config.KIB:15: warning: placeholder \"<_Dok.Top_>\" names nothing: it is replaced by nothing; did "
      "you mean \"<_Dock.Top_>\"?"}},
    {"misspelt element in a state still has its keys checked",
     "Object=State\nName=Big\nObject=Panel\nName=Dok\nLetf=5\nend\nendState\n",
     {"Config.KIB:17: error: the state's Panel block names \"Dok\", which is no element of the project: "
      "the state skips it; did you mean \"Dock\"?",
      "Config.KIB:18: error: unknown key \"Letf\" in a Panel block: the line is ignored; did you mean "
      "\"Left\"?"}},
    {"colours in every form",
     "Object=Panel\nName=P\nInvisibleColor=#FF00FF\nend\n"
     "Object=Label\nName=L\nParent=Dock\nFontcolor=#abc\nColor=255\nend\n"
     "Object=State\nName=Big\nObject=Panel\nName=P\nInvisibleColor=$FF00FF\nend\n"
     "Object=Label\nName=L\nFontcolor=#A0B0C0\nend\nendState\n",
     {}},
    {"no colour inside a state",
     "Object=State\nName=Big\nObject=Panel\nName=Dock\nInvisibleColor=pink\nend\nendState\n",
     {"Config.KIB:18: error: InvisibleColor=pink: \"pink\" is not a colour (write #RRGGBB as on the web, "
      "such as #FF00FF; $BBGGRR, such as $FF00FF; or a decimal number); applying the state \"Big\" stops "
      "here"}},
    {"style word in the wrong case", "Object=Label\nName=L\nParent=Dock\nStyle=page title\nend\n",
     {"Config.KIB:17: error: Style=page title is not a word the browser knows (words are compared "
      "with their case); did you mean \"Page Title\"?"}},
    {"position word the browser does not know", "Object=MainDialog\nPosition=Centre\nend\n",
     {"Config.KIB:15: warning: Position=Centre has no effect: the browser knows Default, Like "
      "Designed, Screencenter, Upper Left, Maximized"}},
    {"switch written as a word", "Object=Panel\nName=P\nVisible=true\nend\n",
     {"Config.KIB:16: warning: Visible=true is read as off: a switch is on only as exactly \"1\""}},
    {"misspelt block type", "Object=Buton\nName=B\nend\n",
     {"Config.KIB:14: error: unknown block type \"Buton\": the block is skipped; did you mean "
      "\"Button\"?"}},
    {"missing picture", "Object=Panel\nName=P\nBitmap=Graphics\\none.bmp\nend\n",
     {"Config.KIB:16: warning: picture \"Graphics\\none.bmp\" (Panel Bitmap) does not exist in the "
      "project"}},
};

// ValuesIn copies kCases. Each instance runs ReportsTheMistakeAtItsLine and is named by its index
// under the Mistakes prefix.
INSTANTIATE_TEST_SUITE_P(Mistakes, ProjectLintTest, ::testing::ValuesIn(kCases));

// A value the browser cannot take stops its load; the check reads on and
// names everything else as well, what stops the load first.
TEST(ProjectLint, TheCheckReadsOnPastLinesThatStopTheLoad) {
  testing::TempDir dir;
  // Four appended blocks carry one mistake each: two values the load rejects, a misspelt key and a
  // misspelt placeholder.
  dir.Write("Config.KIB", std::string(kBase) +
                              "Object=MainDialog\nInvisibleColor=pink\nend\n"      // 14-16
                              "Object=Label\nName=L\nParent=Dock\nWidht=20\nend\n"  // 17-21
                              "Object=Panel\nName=Q\nTop=x\nend\n"                 // 22-25
                              "Object=Web\nStartpage=<_stat_>\nend\n");            // 26-28
  platform::HeadlessPlatform platform;
  const ProjectReport report = CheckProject(platform, dir.path().string(), CheckOptions{});
  EXPECT_FALSE(report.loaded);
  // A rejected value means the project did not load, and CheckExitStatus reports kExitNotLoaded
  // rather than kExitErrors.
  EXPECT_EQ(CheckExitStatus(report), kExitNotLoaded);
  // The error may carry text before the file name, so only the part from Config.KIB on is
  // compared. It names only the first stopping line, 15, not 24.
  EXPECT_EQ(report.error.substr(report.error.find("Config.KIB")),
            "Config.KIB: line 15: 'pink' is not a valid colour value (write #RRGGBB as on the web, such as "
            "#FF00FF; $BBGGRR, such as $FF00FF; or a decimal number)");
  std::vector<std::string> found;
  for (const auto& problem : report.problems) found.push_back(problem.Text());
  // The expected order is not line order. Both load-stopping lines, 15 and 24, come first, then
  // the key at 20 and the placeholder at 27. The placeholder suggestion <_State_> differs from
  // <_stat_> in case as well as in its last letter.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Config.KIB:15: error: InvisibleColor=pink: 'pink' is not a valid colour value (write "
                       "#RRGGBB as on the web, such as #FF00FF; $BBGGRR, such as $FF00FF; or a decimal number); "
                       "the browser stops loading the project here and does not start",
                       "Config.KIB:24: error: Top=x: 'x' is not a valid integer value (write a whole number such "
                       "as 120 or -5, or $ and hexadecimal digits such as $78); the browser stops loading the "
                       "project here and does not start",
                       "Config.KIB:20: error: unknown key \"Widht\" in a Label block: the line is ignored; did "
                       "you mean \"Width\"?",
                       "Config.KIB:27: warning: placeholder \"<_stat_>\" names nothing: it is replaced by "
                       "nothing; did you mean \"<_State_>\"?"}));
  // The text report says why the load failed and lists them all.
  const std::string text = FormatReportText(report);
  EXPECT_NE(text.find("Load failed: "), std::string::npos);
  // Three errors and one warning, with the singular "warning" for a count of one.
  EXPECT_NE(text.find("Problems (4): 3 errors, 1 warning"), std::string::npos) << text;

  // A block left open at the end stops the load too; what came before it,
  // and inside it, is still checked.
  testing::TempDir open;
  // The Label block opens at 14 and is never closed. The file's 17 lines end with Widht=20.
  open.Write("Config.KIB", std::string(kBase) + "Object=Label\nName=L\nParent=Dock\nWidht=20\n");
  const ProjectReport unclosed = CheckProject(platform, open.path().string(), CheckOptions{});
  EXPECT_FALSE(unclosed.loaded);
  found.clear();
  for (const auto& problem : unclosed.problems) found.push_back(problem.Text());
  // The unclosed block is reported at its Object= line, 14. It comes before the key problem found
  // inside it at 17.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Config.KIB:14: error: Object=Label: the Label block is not closed: the file ends (line 17) "
                       "before its \"end\" line; the browser stops loading the project here and does not start",
                       "Config.KIB:17: error: unknown key \"Widht\" in a Label block: the line is ignored; did "
                       "you mean \"Width\"?"}));
}

TEST(ProjectLint, AMainDialogOnTheHeaderLineLeavesTheWindowWithoutSize) {
  EXPECT_EQ(Problems("Object=MainDialog\nWidth=200\nHeight=100\nend\n"),
            (std::vector<std::string>{
                "Config.KIB:1: error: the main window has no size: this MainDialog block stands "
                "on a header line (the first two lines of the file), which are never read as "
                "blocks; start the file with a header line and one more line before the first "
                "block"}));
}

// NearestWord returns a candidate only when the typed word is a small edit away: a swapped pair
// (Parnet), one missing blank (SetState) or one extra letter (Colour). Wd, three letters short of
// Width, and Shadow get the empty string.
TEST(ProjectLint, SuggestsOnlyWhatIsATypingMistakeAway) {
  EXPECT_EQ(NearestWord("Parnet", {"Name", "Parent", "Top"}), "Parent");
  EXPECT_EQ(NearestWord("SetState", {"Set State", "Exit"}), "Set State");
  EXPECT_EQ(NearestWord("Colour", {"Color", "Style"}), "Color");
  EXPECT_EQ(NearestWord("Shadow", {"Color", "Style"}), "");
  EXPECT_EQ(NearestWord("Wd", {"Width"}), "");
}

// The linter reads every project that loads, however damaged: it never
// fails, and every line it names is a line of the file.
TEST(ProjectLint, DamagedProjectsAreReadToTheEnd) {
  // A project using many block kinds, including nested Behaviour, ActionList, Hooks and a State,
  // for the random edits below to damage.
  const std::vector<std::string> full = {
      "h", "x", "Object=GlobalVars", "Home=<_Nope_>", "end",
      "Object=MainDialog", "Width=200", "Height=100", "NormalState=Normal", "Object=Behaviour",
      "ActionList=Go", "Object=ActionList", "Object=Action", "Target=Main Dialog",
      "Command=Set State", "Parameter=<_param0_>", "end", "end", "end", "end",
      "Object=Web", "Object=Hooks", "Hook=a", "Object=HookAction", "Source=URL", "Target=Side",
      "Command=Back", "end", "end", "end",
      "Object=Toolweb", "Name=Side", "Parent=Main Dialog", "end",
      "Object=Panel", "Name=Dock", "Visible=1", "end",
      "Object=Button", "Name=B", "Parent=Dock", "Object=Action", "Target=Dock", "Command=Hide", "end", "end",
      "Object=Edit", "Name=A", "Parent=Dock", "Style=Addressbar:Main Web", "end",
      "Object=State", "Name=Normal", "Object=Panel", "Name=Dock", "Top=5", "end",
      "Object=Button", "Name=B", "Left=3", "end", "endState",
  };
  // The fixed seed 7 makes the 150 rounds the same on every run, so a failure reproduces.
  std::mt19937 random(7);
  int loaded = 0;
  // Each round applies three edits of one kind, chosen by round % 3: swaps, trailing blanks, or
  // deletions.
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> lines = full;
    // Indexes start at 2 so the header lines h and x stay in place. The upper bound is the last
    // valid index.
    std::uniform_int_distribution<std::size_t> pick(2, lines.size() - 1);
    for (int edits = 0; edits < 3; ++edits) {
      const std::size_t a = pick(random), b = pick(random);
      // Swapping two lines can move end lines, keys and Name lines across blocks.
      if (round % 3 == 0) {
        std::swap(lines[a], lines[b]);
      } else if (round % 3 == 1) {
        lines[a] += " ";  // "end " and other near misses
      } else {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a));
        // Erasing shortens the vector, so pick is rebuilt with the new last index. Without this, a
        // later edit in the same round could index past the end.
        pick = std::uniform_int_distribution<std::size_t>(2, lines.size() - 1);
      }
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    testing::TempDir dir;
    dir.Write("Config.KIB", text);
    platform::HeadlessPlatform platform;
    const ProjectReport report = CheckProject(platform, dir.path().string(), CheckOptions{});
    // Projects whose load fails are skipped. Only loaded ones have their problem lines bounded.
    if (!report.loaded) continue;
    ++loaded;
    for (const auto& problem : report.problems) EXPECT_LE(problem.line, lines.size()) << problem.Text();
  }
  // At least 31 of the 150 rounds must load, so the bound check above runs on a real share of the
  // damaged projects.
  EXPECT_GT(loaded, 30);
}

}  // namespace
}  // namespace kib
