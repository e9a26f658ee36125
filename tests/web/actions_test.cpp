// The action dispatcher: which targets and commands reach which operation,
// list shadowing, swallowed errors and the nesting bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "elements/action.h"
#include "elements/action_list.h"
#include "elements/behaviour.h"
#include "elements/main_web.h"
#include "elements/page_privilege.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

// The main Web starts at about:start, the tool web Side sits on the main dialog and starts at
// about:side, Menu is a panel and Edit1 is an edit box, so the routing table can try each kind of
// target.
const std::string kProject =
    "Object=Web\nStartpage=about:start\nend\n"
    "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=about:side\nend\n"
    "Object=Panel\nName=Menu\nend\n" +
    EditBlock("Edit1");

// One row of the routing table: the action's target, command and parameter, and the first view
// call the action should log.
struct DispatchCase {
  const char* target;
  const char* command;
  const char* parameter;
  const char* expected;  // a call of the main view ("main ...") or the tool web ("side ..."), or "" for none
};

// Rows with an empty expectation check that the target or command matches nothing: wrong case in a
// target is accepted, wrong case in a command word is not, and commands that are not the target
// kind's own do nothing.
TEST(ExecuteAction, RoutesEachTargetAndCommandOrDoesNothing) {
  const DispatchCase cases[] = {
      {"Main Web", "Back", "", "main GoBack"},
      {"Main Web", "Forward", "", "main GoForward"},
      {"Main Web", "Cancel", "", "main Stop"},
      {"Main Web", "Refresh", "", "main Refresh"},
      {"Main Web", "Homepage", "", "main Navigate about:start"},  // the view's own start page
      {"Main Web", "Search", "", "main GoSearch"},
      {"Main Web", "Options", "", "main ShowOptions"},
      {"Main Web", "Navigate Silent", "a.htm", "main Navigate a.htm"},
      {"Main Web", "Navigate to Target", "a.htm", "main Navigate a.htm"},
      {"Main Web", "Exec JavaScript", "alert(1)", "main Navigate javascript:alert(1)"},
      {"MAIN WEB", "Navigate Silent", "x", ""},   // steps 3 and 4 compare exactly
      {"Main Web", "back", "", ""},               // command words are case-sensitive
      {"Main Web", "Show", "", ""},
      {"Main Dialog", "Show", "", ""},
      {"", "Back", "", ""},
      {"Side", "Back", "", "side GoBack"},
      {"Side", "Homepage", "", "side Navigate about:side"},
      {"side", "Refresh", "", "side Refresh"},  // element names ignore case
      {"Side", "Navigate to Target", "t.htm", "side Navigate t.htm"},
      {"Side", "Exec JavaScript", "go()", "side Navigate javascript:go()"},
      {"Side", "Navigate Silent", "t.htm", ""},  // not a tool-web command
      {"Side", "Zoom", "3", ""},
      {"Side", "Copy", "", ""},
      {"Side", "Options", "", ""},
      {"Menu", "Navigate", "", ""},
      {"Edit1", "Back", "", ""},
      {"Nobody", "Back", "", ""},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " / " + c.command);
    // Each row gets a new fixture, so no navigation or state left by one row reaches the next.
    WebFixture fixture(kProject);
    // FormShow first makes both views load their start pages, and ClearLog afterwards drops those
    // calls, so only what the action causes stays in the log.
    fixture.window().FormShow();
    platform::HeadlessWebView& main = fixture.main_view();
    platform::HeadlessWebView& side = *fixture.view_of("Side");
    fixture.platform().ClearLog();
    fixture.Run(c.target, c.command, c.parameter);

    // Log entries start with a view's id and a space. The prefix is replaced by "main " or "side
    // ", so a row can name a view without knowing its id: the main view's "<id> GoBack" becomes
    // "main GoBack".
    std::vector<std::string> calls;
    for (const std::string& entry : fixture.platform().log()) {
      if (entry.starts_with(main.id() + " ")) calls.push_back("main " + entry.substr(main.id().size() + 1));
      if (entry.starts_with(side.id() + " ")) calls.push_back("side " + entry.substr(side.id().size() + 1));
    }
    if (std::string(c.expected).empty()) {
      // The streamed message is built only when the check fails, which is when calls has an entry,
      // so front() always has one to read.
      EXPECT_TRUE(calls.empty()) << calls.front();
    } else {
      // ASSERT_FALSE returns from the whole test, so the rows after a row that logs nothing go
      // unchecked. Only the first call is compared.
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front(), c.expected);
    }
  }
}

// The path is appended to the data directory with backslashes turned into slashes. For a file that
// exists, the name on disk is used whatever the case: help\index.htm becomes Help/Index.htm. A
// missing file keeps the spelling it was given.
TEST(ExecuteAction, NavigateLocalJoinsTheDataDirectoryAndThePath) {
  WebFixture fixture(kProject);
  fixture.dir().Write("Help/Index.htm", "<p>help</p>");
  fixture.Run("Main Web", "Navigate Local", "help\\index.htm");
  fixture.Run("Main Web", "Navigate Local", "missing\\page.htm");
  const auto& calls = fixture.main_view().navigate_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], fixture.dir().dir() + "Help/Index.htm");
  EXPECT_EQ(calls[1], fixture.dir().dir() + "missing/page.htm");
}

// The parameter is expanded when the action runs, not when it is written. Set Text runs first, so
// <_Edit1.text_> reads "x", <_Home_> reads the global "start.htm", and the address is
// "start.htm?x".
TEST(ExecuteAction, ParametersAreExpandedWhenTheActionRuns) {
  WebFixture fixture("Object=GlobalVars\nHome=start.htm\nend\n" + kProject);
  fixture.Run("Edit1", "Set Text", "x");
  fixture.Run("Main Web", "Navigate Silent", "<_Home_>?<_Edit1.text_>");
  EXPECT_EQ(fixture.main_view().navigate_calls().back(), "start.htm?x");
}

// Out-of-range levels are clamped: 99 gives index 4 and -3 gives index 0. A level that is not a
// number ("abc" or an empty one) leaves the zoom at index 2, where the previous call put it.
TEST(ExecuteAction, ZoomClampsToTheTextSizesAndIgnoresNonNumbers) {
  WebFixture fixture(kProject);
  fixture.window().FormShow();
  platform::HeadlessWebView& main = fixture.main_view();
  fixture.Run("Main Web", "Zoom", "99");
  EXPECT_EQ(main.zoom_percent(), kTextSizePercent[4]);
  fixture.Run("Main Web", "Zoom", "-3");
  EXPECT_EQ(main.zoom_percent(), kTextSizePercent[0]);
  fixture.Run("Main Web", "Zoom", "2");
  EXPECT_EQ(main.zoom_percent(), kTextSizePercent[2]);
  fixture.Run("Main Web", "Zoom", "abc");
  fixture.Run("Main Web", "Zoom", "");
  EXPECT_EQ(main.zoom_percent(), kTextSizePercent[2]);
}

// Before FormShow no page has loaded, so Print reaches nothing. Afterwards Print, Print Setup and
// Select all reach the view in that order; Options is not sent as a document command.
TEST(ExecuteAction, DocumentCommandsNeedALoadedPage) {
  WebFixture fixture(kProject);
  fixture.Run("Main Web", "Print");
  EXPECT_TRUE(fixture.main_view().document_commands().empty());
  fixture.window().FormShow();
  fixture.Run("Main Web", "Print");
  fixture.Run("Main Web", "Print Setup");
  fixture.Run("Main Web", "Select all");
  fixture.Run("Main Web", "Options");
  using platform::DocumentCommand;
  EXPECT_EQ(fixture.main_view().document_commands(),
            (std::vector<DocumentCommand>{DocumentCommand::Print, DocumentCommand::PrintSetup,
                                          DocumentCommand::SelectAll}));
}

// Favorites toggles the pane: the first run opens it 150 wide and the second closes it to 0.
TEST(ExecuteAction, FavoritesTwiceRestoresThePane) {
  WebFixture fixture(kProject);
  TBMainWeb& web = fixture.builder().main_web();
  fixture.Run("Main Web", "Favorites");
  EXPECT_EQ(web.favorites_width(), 150);
  fixture.Run("Main Web", "Favorites");
  EXPECT_EQ(web.favorites_width(), 0);
}

// The first dialog answers with a path and the second is cancelled with nullopt. Both show the
// dialog, but only the first one navigates.
TEST(ExecuteAction, OpenNavigatesToTheChosenFileOnly) {
  WebFixture fixture(kProject);
  auto& dialogs = fixture.platform().headless_dialogs();
  dialogs.open_file_answers = {std::string("/tmp/a.htm"), std::nullopt};
  fixture.Run("Main Web", "Open");
  fixture.Run("Main Web", "Open");
  EXPECT_EQ(dialogs.open_file_calls, 2);
  EXPECT_EQ(fixture.main_view().navigate_calls(), std::vector<std::string>{"/tmp/a.htm"});
}

// The main Web has a list named "back", in lower case, that writes "list ran <_param0_>" into
// Edit1. The label Caption has a list Greet that writes "hello <_param1_>".
const std::string kShadowing =
    "Object=Web\n"
    "Object=Behaviour\n"
    "ActionList=back\n"
    "list\n"
    "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=list ran <_param0_>\nend\n"
    "end\n"
    "end\n"
    "end\n" +
    EditBlock("Edit1") +
    "Object=Label\nName=Caption\nParent=Main Dialog\n"
    "Object=Behaviour\n"
    "ActionList=Greet\nlist\n"
    "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=hello <_param1_>\nend\n"
    "end\n"
    "end\n"
    "end\n";

// "Back" finds the list "back", so list names ignore case while built-in command words do not. The
// list runs instead of GoBack. The parameter is "<_Edit1.text_>x", and Edit1 is still empty, so it
// expands to "x", which becomes param0. No load and no GoBack follow.
TEST(ExecuteAction, AnActionListShadowsTheBuiltInCommand) {
  WebFixture fixture(kShadowing);
  fixture.window().FormShow();
  const auto loads = fixture.main_view().loaded().size();
  fixture.Run("Main Web", "Back", "<_Edit1.text_>x");
  EXPECT_EQ(fixture.TextOf("Edit1"), "list ran x");
  EXPECT_EQ(fixture.main_view().loaded().size(), loads);
  EXPECT_EQ(fixture.platform().Logged(fixture.main_view().id() + " GoBack"), false);
}

// Target and command match the label and its list whatever the case. The second comma-separated
// part, "<_state_>world", is param1; <_state_> expands to nothing here, so the text is "hello
// world".
TEST(ExecuteAction, ListsOfLabelsRunWithTheExpandedParameter) {
  WebFixture fixture(kShadowing);
  fixture.Run("caption", "GREET", "a,<_state_>world");
  EXPECT_EQ(fixture.TextOf("Edit1"), "hello world");
}

// An empty target finds no element, so Greet runs nowhere and Edit1 stays empty.
TEST(ExecuteAction, AnEmptyTargetRunsNoListEvenWhenOneIsNamed) {
  WebFixture fixture(kShadowing);
  fixture.Run("", "Greet", "a,b");
  EXPECT_EQ(fixture.TextOf("Edit1"), "");
}

// The window is built by hand so verbose can be switched on. Zoom with "abc" fails inside
// ExecuteAction without throwing, and the verbose run writes the target, the command and the
// parameter to stderr.
TEST(ExecuteAction, VerboseRunsReportSwallowedErrors) {
  TempDir dir;
  dir.Write("Config.KIB", "KIB\nproject\nObject=Web\nend\n");
  platform::HeadlessPlatform platform;
  BuilderOptions options;
  options.data_dir = dir.dir();
  options.verbose = true;
  BrowserWindow window(platform, options);
  window.FormShow();
  // The TBAction is given straight to ExecuteAction, without going through the fixture's Run.
  TBAction action(window.builder());
  action.set_target("Main Web");
  action.set_command("Zoom");
  action.set_parameter("abc");
  ::testing::internal::CaptureStderr();
  ExecuteAction(action);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Main Web"), std::string::npos) << err;
  EXPECT_NE(err.find("Zoom"), std::string::npos) << err;
  EXPECT_NE(err.find("abc"), std::string::npos) << err;
}

// The same failing Zoom on a window that is not verbose writes nothing at all to stderr.
TEST(ExecuteAction, QuietRunsReportNothing) {
  WebFixture fixture(kProject);
  ::testing::internal::CaptureStderr();
  fixture.Run("Main Web", "Zoom", "abc");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A list whose two actions each run the list again would take 2^depth runs
// without a bound on the total, and overflow the stack without one on depth.
TEST(ExecuteAction, SelfRunningListsEndWithinTheBounds) {
  // Each Loop run adds one dot to Edit1 and then runs Loop twice, so the number of dots counts the
  // list runs.
  const std::string project =
      "Object=Web\n"
      "Object=Behaviour\n"
      "ActionList=Loop\nlist\n"
      "Object=Action\nTarget=Edit1\nCommand=Set Text\nParameter=<_Edit1.text_>.\nend\n"
      "Object=Action\nTarget=Main Web\nCommand=Loop\nend\n"
      "Object=Action\nTarget=Main Web\nCommand=Loop\nend\n"
      "end\nend\nend\n" +
      EditBlock("Edit1");
  WebFixture fixture(project);
  const auto start = std::chrono::steady_clock::now();
  fixture.Run("Main Web", "Loop");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The time limit only catches runaway growth; a bounded run ends far sooner.
  EXPECT_LT(elapsed, std::chrono::seconds(20));
  const std::string text = fixture.TextOf("Edit1");
  // The lower bound shows that the depth cut is reached along the first branch. The upper bound
  // shows that the cap on total runs per call holds.
  EXPECT_GE(text.size(), static_cast<std::size_t>(kMaxActionNesting - 1));
  EXPECT_LE(text.size(), static_cast<std::size_t>(kMaxActionRunsPerCall));
  // The bound belongs to one outermost run: the next one starts afresh.
  fixture.Run("Edit1", "Set Text", "");
  fixture.Run("Main Web", "Loop");
  EXPECT_GE(fixture.TextOf("Edit1").size(), static_cast<std::size_t>(kMaxActionNesting - 1));
}

// Without Edit1 the list only runs itself twice. Many branches are cut, yet a verbose run must
// write exactly one line naming the depth cut.
TEST(ExecuteAction, AVerboseRunNamesTheCutOnce) {
  TempDir dir;
  dir.Write("Config.KIB",
            "KIB\nproject\nObject=Web\nObject=Behaviour\nActionList=Loop\nlist\n"
            "Object=Action\nTarget=Main Web\nCommand=Loop\nend\n"
            "Object=Action\nTarget=Main Web\nCommand=Loop\nend\n"
            "end\nend\nend\n");
  platform::HeadlessPlatform platform;
  BuilderOptions options;
  options.data_dir = dir.dir();
  options.verbose = true;
  BrowserWindow window(platform, options);
  TBAction action(window.builder());
  action.set_target("Main Web");
  action.set_command("Loop");
  ::testing::internal::CaptureStderr();
  ExecuteAction(action);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::size_t lines = 0;
  // Counts the newlines in the captured text.
  for (char c : err) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << err.substr(0, 300);
  EXPECT_NE(err.find("nested deeper than 64"), std::string::npos) << err.substr(0, 300);
}

// The shell's file set makes /bin/tool exist. Inside the Web scope the inner Project scope does
// not raise the privilege again, so nothing opens. Once both scopes end, the same action opens the
// program once.
TEST(ExecuteAction, ProgramStartsNeedProjectPrivilege) {
  WebFixture fixture(kProject);
  auto& shell = fixture.platform().headless_shell();
  shell.files.insert("/bin/tool");
  {
    ScopedPrivilege web(PagePrivilege::Web);
    // An inner scope never raises what an outer one lowered.
    ScopedPrivilege project(PagePrivilege::Project);
    fixture.Run("Main Dialog", "Exec Program", "/bin/tool");
  }
  EXPECT_TRUE(shell.opens().empty());
  fixture.Run("Main Dialog", "Exec Program", "/bin/tool");
  EXPECT_EQ(shell.opens().size(), 1u);
}

}  // namespace
}  // namespace kib::testing
