// The script bridge: splitting SK2Command texts, running them on the first
// window, SK2GetValue, and what pages that are not the project's own may do
// through it, directly or through the project's lists, hooks and views.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/script_bridge.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

// Target and command are trimmed of blanks and control characters. Everything after the second
// comma becomes the parameter, later commas included: ",,," leaves ",". A text with no comma is
// the command alone. In the control-character case, the \x1f before P is dropped but the trailing
// \x7f is kept.
TEST(SplitBridgeCommand, CutsTargetCommandAndParameter) {
  struct Case {
    std::string value;
    std::string target, command, parameter;
  };
  const Case cases[] = {
      {"Main Web,Back", "Main Web", "Back", ""},
      {"Exit", "", "Exit", ""},
      {" Main Web , Refresh ", "Main Web", "Refresh", ""},
      {"Main Dialog, Set State ,Small,400,300", "Main Dialog", "Set State", "Small,400,300"},
      {",", "", "", ""},
      {",,,", "", "", ","},
      {"", "", "", ""},
      {"\t\x01T\x02,\nC\r,\x1fP\x7f", "T", "C", "P\x7f"},
      {"a,b,", "a", "b", ""},
  };
  for (const Case& c : cases) {
    const BridgeCommand split = SplitBridgeCommand(c.value);
    EXPECT_EQ(split.target, c.target) << c.value;
    EXPECT_EQ(split.command, c.command) << c.value;
    EXPECT_EQ(split.parameter, c.parameter) << c.value;
  }
}

// The text after the first comma is cut to 1000 characters before the split. "C," plus 1200 p's
// therefore leaves "C," and 998 p's.
TEST(SplitBridgeCommand, CutsTheTextAfterTheFirstCommaTo1000Characters) {
  const std::string parameter(1200, 'p');
  BridgeCommand split = SplitBridgeCommand("T,C," + parameter);
  EXPECT_EQ(split.parameter, std::string(1000 - 2, 'p'));
  // Without a comma the whole text is cut before it becomes the command.
  split = SplitBridgeCommand(std::string(1500, 'c'));
  EXPECT_EQ(split.command, std::string(1000, 'c'));
  // Characters, not bytes: a two-byte letter counts once.
  std::string umlauts;
  // 1200 two-byte letters are cut to 1000 characters, which is 2000 bytes in the command.
  for (int i = 0; i < 1200; ++i) umlauts += "\xc3\xa4";
  split = SplitBridgeCommand("T," + umlauts);
  EXPECT_EQ(split.command.size(), 2000u);
}

// Trusted cases: file URLs with no host or with localhost, and bare paths below the data
// directory; query and fragment are ignored, and %20 is decoded. Rejected cases: climbing out with
// "..", a sibling directory sharing the prefix, a symlink leading out, a foreign host, web
// schemes, the data directory itself, and javascript.
TEST(IsProjectPage, OnlyFilesBelowTheDataDirectory) {
  TempDir dir;
  const std::string data = dir.dir();
  dir.Write("pages/menu.htm", "x");
  std::filesystem::create_directory(dir.path() / "outside");
  std::error_code ignored;
  // The error is swallowed so the test also runs where symlinks cannot be made. The "link" case
  // expects false either way.
  std::filesystem::create_directory_symlink("/tmp", dir.path() / "link", ignored);
  struct Case {
    std::string url;
    bool trusted;
  };
  const Case cases[] = {
      {"file://" + data + "pages/menu.htm", true},
      {"file://localhost" + data + "pages/menu.htm?x=1#top", true},
      {data + "pages/menu.htm", true},
      {"file://" + data + "pages/new%20page.htm", true},
      {"file://" + data + "../etc/passwd", false},
      {"file://" + data + "pages/../../x.htm", false},
      {"file://" + data.substr(0, data.size() - 1) + "-other/x.htm", false},
      {"file://" + data + "link/x.htm", false},
      {"file://evil.example" + data + "pages/menu.htm", false},
      {"http://example.com/", false},
      {"https://example.com" + data + "menu.htm", false},
      {"", false},
      {"file://" + data, false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProjectPage(c.url, data), c.trusted) << c.url;
  // An empty data directory trusts no page at all.
  EXPECT_FALSE(IsProjectPage("file://" + data + "a.htm", ""));
}

const std::string kBridgeProject =
    "Object=GlobalVars\nGreeting=hello\nend\n"
    "Object=Web\nStartpage=start.htm\nend\n" +
    EditBlock("Edit1") + "Object=State\nName=Small\nendState\n";

// The leading blank before the parameter is dropped, and <_Greeting_> expands to the global
// variable, giving "hello, world". SK2GetValue expands placeholders and returns plain text
// unchanged.
TEST(SK2Command, RunsTheTextAsAnAction) {
  WebFixture fixture(kBridgeProject);
  fixture.window().FormShow();
  platform::HeadlessWebView& view = fixture.main_view();
  view.SimulateExternalCommand("Edit1, Set Text, <_Greeting_>, world", "http://example.com/");
  EXPECT_EQ(fixture.TextOf("Edit1"), "hello, world");
  view.SimulateExternalCommand("Main Dialog,Set State,Small", "http://example.com/");
  EXPECT_EQ(fixture.builder().current_state(), "Small");
  EXPECT_EQ(view.SimulateExternalGetValue("<_state_>/<_Edit1.text_>", "http://x/"),
            "Small/hello, world");
  EXPECT_EQ(view.SimulateExternalGetValue("plain", "http://x/"), "plain");
  // Exit, bare commas, overlong texts, control characters and a target with no command must leave
  // the main view on its start page.
  for (const std::string& odd :
       {std::string("Exit"), std::string(",,,,"), std::string(5000, ','), std::string(3000, 'x'),
        std::string("\x01\x02,\x03,\x04"), std::string("Main Web")}) {
    view.SimulateExternalCommand(odd, "http://example.com/");
  }
  EXPECT_EQ(view.LocationUrl(), "start.htm");
}

// The tool is registered in the headless shell's file set so that Exec Program can find it. The
// same command starts nothing from a web page but starts it once from a page under the data
// directory.
TEST(SK2Command, OnlyProjectPagesStartPrograms) {
  WebFixture fixture(kBridgeProject);
  fixture.window().FormShow();
  auto& shell = fixture.platform().headless_shell();
  shell.files.insert("/usr/bin/tool");
  const std::string project_page = "file://" + fixture.dir().dir() + "menu.htm";
  fixture.main_view().SimulateExternalCommand("Main Dialog,Exec Program,/usr/bin/tool",
                                              "https://example.com/");
  EXPECT_TRUE(shell.opens().empty());
  fixture.main_view().SimulateExternalCommand("Main Dialog,Exec Program,/usr/bin/tool",
                                              project_page);
  ASSERT_EQ(shell.opens().size(), 1u);
}

// A list run on behalf of a foreign page carries that page's privilege, so its Exec Program is
// dropped.
TEST(SK2Command, AListRunByAForeignPageCannotStartProgramsEither) {
  WebFixture fixture(
      "Object=Web\nStartpage=start.htm\nObject=Behaviour\nActionList=Run\nlist\n"
      "Object=Action\nTarget=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool\nend\n"
      "end\nend\nend\n");
  fixture.window().FormShow();
  auto& shell = fixture.platform().headless_shell();
  shell.files.insert("/usr/bin/tool");
  fixture.main_view().SimulateExternalCommand("Main Web,Run", "http://example.com/");
  EXPECT_TRUE(shell.opens().empty());
  // A button's run of the same list is the author's own and starts it.
  fixture.Run("Main Web", "Run");
  EXPECT_EQ(shell.opens().size(), 1u);
}

// A project with a tool web showing a project page, a list and a hook that
// start a program, and an address box: every road a page could take to run a
// program or script.
std::string HostileRoadsProject() {
  // Each hook fuzzily matches "launch": one on addresses, one on title changes, each starting the
  // tool with its own argument. The tool web Tick and the address box give further routes.
  return "Object=Web\nStartpage=start.htm\n"
         "Object=Behaviour\nActionList=Launch\nlist\n"
         "Object=Action\nTarget=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool list\nend\n"
         "end\nend\n"
         "Object=Hooks\nHook=launch\nObject=HookAction\nSource=URL\nFuzzy=1\n"
         "Target=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool hook\nend\n"
         "Hook=launch\nObject=HookAction\nSource=Title Change\nFuzzy=1\n"
         "Target=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool title\nend\nend\n"
         "end\n"
         "Object=Toolweb\nName=Tick\nParent=Main Dialog\nStartpage=tick.htm\nend\n"
         "Object=Edit\nName=Address\nParent=Main Dialog\nStyle=Addressbar Main Web\nend\n"
         "Object=State\nName=Small\nendState\n";
}

struct RoadsFixture : WebFixture {
  // The two pages are written and the tool registered before FormShow, so the tool web can load
  // tick.htm and Exec Program can find the tool.
  RoadsFixture() : WebFixture(HostileRoadsProject()) {
    dir().Write("tick.htm", "tick");
    dir().Write("help/page.htm", "help");
    platform().headless_shell().files.insert("/usr/bin/tool");
    window().FormShow();
  }
  std::string ProjectUrl(const std::string& name) const { return "file://" + dir().dir() + name; }
  std::size_t programs() { return platform().headless_shell().opens().size(); }
  // Addresses handed to a view since `from`.
  static std::vector<std::string> CallsSince(const platform::HeadlessWebView& view, std::size_t from) {
    // `from` must not exceed the number of calls the view has recorded; the result copies the
    // calls from that index on.
    return {view.navigate_calls().begin() + static_cast<std::ptrdiff_t>(from),
            view.navigate_calls().end()};
  }
};

TEST(SK2Command, PagesOutsideTheProjectCanNotRunProgramsOrScriptOnAnyRoad) {
  const std::string outside = "file:///home/someone/Downloads/evil.html";
  // Who calls: a remote page, a local page outside the project, and a
  // project page in the frame of (or opened by) such a page or one that
  // could not be read.
  const auto callers = [&](const RoadsFixture& f) {
    // The caller is given as a list of pages. A project page paired with an outside page, or with
    // an unreadable "" entry, is treated as untrusted, just like the outside page alone.
    return std::vector<std::vector<std::string>>{{"https://evil.example/"},
                                                 {outside},
                                                 {f.ProjectUrl("tick.htm"), outside},
                                                 {f.ProjectUrl("tick.htm"), ""}};
  };
  const std::string hostile[] = {
      "Main Dialog,Exec Program,/usr/bin/tool direct",
      "Main Web,Launch",
      "Tick,Exec JavaScript,external.SK2Command('Main Dialog,Exec Program,/usr/bin/tool')",
      "Main Web,Exec JavaScript,alert(1)",
      "Tick,Navigate to Target,javascript:external.SK2Command('x')",
      "Tick,Navigate to Target,  JaVa\tScRiPt:alert(1)",
      "Main Web,Navigate Silent,file:///etc/passwd",
      "Main Web,Navigate to Target,/home/someone/Downloads/evil.html",
      "Tick,Navigate Local,../outside.htm",
      "Main Web,Navigate to Target,data:text/html,<script>alert(1)</script>",
      "Main Web,Navigate to Target,view-source:file:///etc/passwd",
      // Text put in an address box, then navigated to.
      "Address,Set Text,javascript:alert(1)",
      "Address,Navigate",
      // A navigation whose address hook starts a program.
      "Main Web,Navigate to Target,https://x.example/launch",
  };
  // Four matches the number of caller lists. Each caller gets a fresh fixture, so counts from one
  // caller cannot leak into the next.
  for (std::size_t who = 0; who < 4; ++who) {
    RoadsFixture fixture;
    const std::vector<std::string> callers_pages = callers(fixture)[who];
    platform::HeadlessWebView& main = fixture.main_view();
    platform::HeadlessWebView& tick = *fixture.view_of("Tick");
    const std::size_t main_before = main.navigate_calls().size();
    const std::size_t tick_before = tick.navigate_calls().size();
    for (const std::string& text : hostile) main.SimulateExternalCommand(text, callers_pages);
    EXPECT_EQ(fixture.programs(), 0u) << callers_pages.back();
    // Tick must receive no navigation at all: no script, no file, no outside page.
    EXPECT_EQ(RoadsFixture::CallsSince(tick, tick_before), std::vector<std::string>{})
        << callers_pages.back();
    // Only the hook's web address reached the main view.
    EXPECT_EQ(RoadsFixture::CallsSince(main, main_before),
              std::vector<std::string>{"https://x.example/launch"})
        << callers_pages.back();
  }
}

// A web page may still change the state, navigate to web addresses, open a project file through
// Navigate Local, set an address box and read values. The backslash in help\page.htm resolves to
// help/page.htm under the data directory.
TEST(SK2Command, WebPagesKeepTheHarmlessCommands) {
  RoadsFixture fixture;
  platform::HeadlessWebView& main = fixture.main_view();
  platform::HeadlessWebView& tick = *fixture.view_of("Tick");
  const std::string remote = "https://example.com/page.html";
  main.SimulateExternalCommand("Main Dialog,Set State,Small", remote);
  main.SimulateExternalCommand("Main Web,Navigate to Target,https://example.com/next", remote);
  main.SimulateExternalCommand("Tick,Navigate Local,help\\page.htm", remote);
  main.SimulateExternalCommand("Address,Set Text,https://example.org/", remote);
  EXPECT_EQ(fixture.builder().current_state(), "Small");
  EXPECT_EQ(main.LocationUrl(), "https://example.com/next");
  EXPECT_EQ(tick.LocationUrl(), fixture.dir().dir() + "help/page.htm");
  EXPECT_EQ(fixture.TextOf("Address"), "https://example.org/");
  EXPECT_EQ(main.SimulateExternalGetValue("<_state_>", remote), "Small");
}

// With only project pages calling, the direct Exec Program and the list each start one program,
// for 2 in total. Exec JavaScript reaches Tick as a javascript: address, and a file outside the
// project may be opened.
TEST(SK2Command, ProjectPagesInAProjectWindowKeepEveryCommand) {
  RoadsFixture fixture;
  platform::HeadlessWebView& main = fixture.main_view();
  platform::HeadlessWebView& tick = *fixture.view_of("Tick");
  const std::vector<std::string> pages = {fixture.ProjectUrl("tick.htm"),
                                          fixture.ProjectUrl("help/page.htm")};
  main.SimulateExternalCommand("Main Dialog,Exec Program,/usr/bin/tool direct", pages);
  main.SimulateExternalCommand("Main Web,Launch", pages);
  main.SimulateExternalCommand("Tick,Exec JavaScript,go()", pages);
  main.SimulateExternalCommand("Main Web,Navigate to Target,file:///etc/hosts", pages);
  EXPECT_EQ(fixture.programs(), 2u);
  EXPECT_EQ(tick.navigate_calls().back(), "javascript:go()");
  EXPECT_EQ(main.navigate_calls().back(), "file:///etc/hosts");
}

// Each hook takes its privilege from the page the main view shows at the event. Only the project
// page help/page.htm lets the link hook or the title hook start the tool.
TEST(Hooks, RunWithThePrivilegeOfThePageWhoseEventRanThem) {
  struct Case {
    std::string shown;  // the page the main view shows when the event comes
    bool starts;
  };
  const Case cases[] = {
      {"https://evil.example/", false},
      {"file:///home/someone/evil.html", false},
      {"help/page.htm", true},  // below the data directory
  };
  for (const Case& c : cases) {
    for (const std::string event : {"link", "title"}) {
      RoadsFixture fixture;
      platform::HeadlessWebView& main = fixture.main_view();
      // The project case navigates to the full file URL under the data directory; the other cases
      // use the address as it stands.
      main.Navigate(c.starts ? fixture.ProjectUrl(c.shown) : c.shown);
      ASSERT_EQ(fixture.programs(), 0u);
      if (event == "link") {
        main.SimulateLinkClick("https://x.example/launch");
      } else {
        main.SimulateTitle("launch me");
      }
      EXPECT_EQ(fixture.programs(), c.starts ? 1u : 0u) << c.shown << " " << event;
    }
  }
  // The author's own button that navigates there runs the hook fully, even
  // while a web page is shown.
  RoadsFixture fixture;
  fixture.main_view().Navigate("https://evil.example/");
  fixture.Run("Main Web", "Navigate to Target", "https://x.example/launch");
  EXPECT_EQ(fixture.programs(), 1u);
}

TEST(Hooks, AForwardedLinkKeepsThePrivilegeOfThePageItCameFrom) {
  // A sidebar that hands its links to the main view, whose hook starts a
  // program: a link in the project's sidebar page may, one in a web page
  // shown there may not.
  for (const bool project_page : {true, false}) {
    // Forward=1 sends Side's links to the main view, whose URL hook starts the tool.
    // <_currentdir_> points the sidebar at the project's side.htm, written below.
    WebFixture fixture(
        "Object=Web\nStartpage=start.htm\nObject=Hooks\nHook=launch\nObject=HookAction\n"
        "Source=URL\nFuzzy=1\nTarget=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool\n"
        "end\nend\nend\n"
        "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=" +
        std::string(project_page ? "<_currentdir_>/side.htm" : "https://evil.example/") +
        "\nForward=1\nend\n");
    fixture.dir().Write("side.htm", "side");
    fixture.platform().headless_shell().files.insert("/usr/bin/tool");
    fixture.window().FormShow();
    platform::HeadlessWebView& side = *fixture.view_of("Side");
    side.SimulateLinkClick("https://x.example/launch");
    // The link is forwarded in both cases. Only the privilege of the page it came from decides
    // whether the hook may start the program.
    EXPECT_EQ(fixture.main_view().LocationUrl(), "https://x.example/launch");
    EXPECT_EQ(fixture.platform().headless_shell().opens().size(), project_page ? 1u : 0u);
  }
}

// NewWindow=Allow lets the simulated new window open as a popup. Commands and value reads from the
// popup act on the first window's Edit1.
TEST(SK2Command, ActsOnTheFirstWindowWhicheverWindowCalls) {
  WebFixture fixture("Object=Web\nStartpage=start.htm\nNewWindow=Allow\nend\n" +
                     EditBlock("Edit1"));
  fixture.window().FormShow();
  fixture.main_view().SimulateNewWindow("popup.htm");
  ASSERT_EQ(fixture.window().popups().size(), 1u);
  // The cast holds because the headless platform builds every web view as a HeadlessWebView.
  auto& popup_view = static_cast<platform::HeadlessWebView&>(fixture.window().popups()[0]->web());
  popup_view.SimulateExternalCommand("Edit1,Set Text,from the popup", "http://x/");
  EXPECT_EQ(fixture.TextOf("Edit1"), "from the popup");
  EXPECT_EQ(popup_view.SimulateExternalGetValue("<_Edit1.text_>", "http://x/"), "from the popup");
}

}  // namespace
}  // namespace kib::testing
