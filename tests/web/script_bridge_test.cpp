// The script bridge: splitting SK2Command texts, running them on the first
// window, SK2GetValue, and which pages may start programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/script_bridge.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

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

TEST(SplitBridgeCommand, CutsTheTextAfterTheFirstCommaTo1000Characters) {
  const std::string parameter(1200, 'p');
  BridgeCommand split = SplitBridgeCommand("T,C," + parameter);
  EXPECT_EQ(split.parameter, std::string(1000 - 2, 'p'));
  // Without a comma the whole text is cut before it becomes the command.
  split = SplitBridgeCommand(std::string(1500, 'c'));
  EXPECT_EQ(split.command, std::string(1000, 'c'));
  // Characters, not bytes: a two-byte letter counts once.
  std::string umlauts;
  for (int i = 0; i < 1200; ++i) umlauts += "\xc3\xa4";
  split = SplitBridgeCommand("T," + umlauts);
  EXPECT_EQ(split.command.size(), 2000u);
}

TEST(IsProjectPage, OnlyFilesBelowTheDataDirectory) {
  TempDir dir;
  const std::string data = dir.dir();
  dir.Write("pages/menu.htm", "x");
  std::filesystem::create_directory(dir.path() / "outside");
  std::error_code ignored;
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
  EXPECT_FALSE(IsProjectPage("file://" + data + "a.htm", ""));
}

const std::string kBridgeProject =
    "Object=GlobalVars\nGreeting=hello\nend\n"
    "Object=Web\nStartpage=start.htm\nend\n" +
    EditBlock("Edit1") + "Object=State\nName=Small\nendState\n";

TEST(SK2Command, RunsTheTextAsAnAction) {
  WebFixture fixture(kBridgeProject);
  fixture.window().FormShow();
  platform::FakeWebView& view = fixture.main_view();
  view.SimulateExternalCommand("Edit1, Set Text, <_Greeting_>, world", "http://example.com/");
  EXPECT_EQ(fixture.TextOf("Edit1"), "hello, world");
  view.SimulateExternalCommand("Main Dialog,Set State,Small", "http://example.com/");
  EXPECT_EQ(fixture.builder().current_state(), "Small");
  EXPECT_EQ(view.SimulateExternalGetValue("<_state_>/<_Edit1.text_>", "http://x/"),
            "Small/hello, world");
  EXPECT_EQ(view.SimulateExternalGetValue("plain", "http://x/"), "plain");
  for (const std::string& odd :
       {std::string("Exit"), std::string(",,,,"), std::string(5000, ','), std::string(3000, 'x'),
        std::string("\x01\x02,\x03,\x04"), std::string("Main Web")}) {
    view.SimulateExternalCommand(odd, "http://example.com/");
  }
  EXPECT_EQ(view.LocationUrl(), "start.htm");
}

TEST(SK2Command, OnlyProjectPagesStartPrograms) {
  WebFixture fixture(kBridgeProject);
  fixture.window().FormShow();
  auto& shell = fixture.platform().fake_shell();
  shell.files.insert("/usr/bin/tool");
  const std::string project_page = "file://" + fixture.dir().dir() + "menu.htm";
  fixture.main_view().SimulateExternalCommand("Main Dialog,Exec Program,/usr/bin/tool",
                                              "https://example.com/");
  EXPECT_TRUE(shell.opens().empty());
  fixture.main_view().SimulateExternalCommand("Main Dialog,Exec Program,/usr/bin/tool",
                                              project_page);
  ASSERT_EQ(shell.opens().size(), 1u);
}

TEST(SK2Command, AListRunByAForeignPageCannotStartProgramsEither) {
  WebFixture fixture(
      "Object=Web\nStartpage=start.htm\nObject=Behaviour\nActionList=Run\nlist\n"
      "Object=Action\nTarget=Main Dialog\nCommand=Exec Program\nParameter=/usr/bin/tool\nend\n"
      "end\nend\nend\n");
  fixture.window().FormShow();
  auto& shell = fixture.platform().fake_shell();
  shell.files.insert("/usr/bin/tool");
  fixture.main_view().SimulateExternalCommand("Main Web,Run", "http://example.com/");
  EXPECT_TRUE(shell.opens().empty());
  // A button's run of the same list is the author's own and starts it.
  fixture.Run("Main Web", "Run");
  EXPECT_EQ(shell.opens().size(), 1u);
}

TEST(SK2Command, ActsOnTheFirstWindowWhicheverWindowCalls) {
  WebFixture fixture("Object=Web\nStartpage=start.htm\nNewWindow=Allow\nend\n" +
                     EditBlock("Edit1"));
  fixture.window().FormShow();
  fixture.main_view().SimulateNewWindow("popup.htm");
  ASSERT_EQ(fixture.window().popups().size(), 1u);
  auto& popup_view = static_cast<platform::FakeWebView&>(fixture.window().popups()[0]->web());
  popup_view.SimulateExternalCommand("Edit1,Set Text,from the popup", "http://x/");
  EXPECT_EQ(fixture.TextOf("Edit1"), "from the popup");
  EXPECT_EQ(popup_view.SimulateExternalGetValue("<_Edit1.text_>", "http://x/"), "from the popup");
}

}  // namespace
}  // namespace kib::testing
