// The author's console: --run and --event steps after the first show, and
// what the report says about views, labels and the state afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project_check.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib::testing {
namespace {

const std::string kConsoleProject =
    "KIB\nconsole\n"
    "Object=MainDialog\nNormalState=Normal\nend\n"
    "Object=Web\nStartpage=index.htm\n"
    "Object=Hooks\n"
    "Hook=blocked.htm\nx\nSource=URL\nFuzzy=1\nCancel=1\n"
    "Target=Main Dialog\nCommand=Set State\nParameter=Small\nend\n"
    "end\n"
    "end\n"
    "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=side.htm\nForward=1\nend\n"
    "Object=Label\nName=Title\nParent=Main Dialog\nStyle=Page Title\nText=Page Title\nend\n"
    "Object=Label\nName=Status\nParent=Main Dialog\nStyle=Status\nend\n"
    "Object=State\nName=Normal\nendState\n"
    "Object=State\nName=Small\nendState\n";

class ConsoleTest : public ::testing::Test {
 protected:
  // Rewrites Config.KIB on every call, so a test that needs a different project writes its own
  // file and calls CheckProject directly, as the stopped-show test does.
  ProjectReport Check(std::vector<ConsoleStep> steps) {
    dir_.Write("Config.KIB", kConsoleProject);
    CheckOptions options;
    options.steps = std::move(steps);
    return CheckProject(platform_, dir_.path().string(), options);
  }
  // The optional is dereferenced unchecked, so only texts that ParseConsoleEvent accepts may be
  // passed here.
  static ConsoleStep Event(const std::string& text) { return *ParseConsoleEvent(text); }

  TempDir dir_;
  platform::HeadlessPlatform platform_;
};

// The address contains "blocked.htm", so the fuzzy hook matches it. It cancels the navigation but
// still runs its action: the state becomes Small while the view stays on index.htm.
TEST_F(ConsoleTest, ACancellingUrlHookThatSetsAStateLeavesBothVisible) {
  const ProjectReport report = Check({Event("navigate:http://x/blocked.htm")});
  ASSERT_TRUE(report.layout.errors.empty());
  EXPECT_EQ(report.layout.state, "Small");
  ASSERT_FALSE(report.web_views.empty());
  const auto& main = report.web_views[0];
  EXPECT_EQ(main.name, "Main Web");
  EXPECT_EQ(main.location, "index.htm");
  // The start page shown at the first show is entry 0. The cancelled click is still recorded as
  // entry 1 with its flag set, even though the location never moves to it.
  ASSERT_EQ(main.navigations.size(), 2u);
  EXPECT_EQ(main.navigations[0].address, "index.htm");
  EXPECT_FALSE(main.navigations[0].cancelled);
  EXPECT_EQ(main.navigations[1].address, "http://x/blocked.htm");
  EXPECT_TRUE(main.navigations[1].cancelled);

  // The searches expect compact JSON with no blanks after colons or commas, so any change to the
  // formatter's spacing breaks them.
  const std::string json = FormatReportJson(report);
  EXPECT_NE(json.find("\"state\":\"Small\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"address\":\"http://x/blocked.htm\",\"cancelled\":true}"),
            std::string::npos)
      << json;
}

// Title is set twice and the state twice, so only the last value of each may survive: title
// "Second", state Normal. Status "Done" set in between must also survive the later state change.
TEST_F(ConsoleTest, StepsApplyInTheOrderGiven) {
  const ProjectReport report = Check({Event("title:First"), {ConsoleStep::Kind::Run, "Main Dialog,Set State,Small"},
                                      Event("status:Done"), Event("title:Second"),
                                      {ConsoleStep::Kind::Run, "Main Dialog,Set State,Normal"}});
  EXPECT_EQ(report.layout.state, "Normal");
  std::vector<std::pair<std::string, std::string>> labels;
  // Labels are collected in layout order, and "-" marks a label without text, so a lost label text
  // would show up as "-" in the comparison.
  for (const auto& element : report.layout.elements) {
    if (element.type == "Label") labels.emplace_back(element.name, element.text.value_or("-"));
  }
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, std::string>>{{"Title", "Second"},
                                                                      {"Status", "Done"}}));
}

// The main web comes first in web_views and the tool web after it. The navigate event reaches only
// the main view, so Side keeps its start page.
TEST_F(ConsoleTest, ToolWebsAreReportedWithTheirNavigations) {
  const ProjectReport report = Check({Event("navigate:a.htm")});
  ASSERT_EQ(report.web_views.size(), 2u);
  EXPECT_EQ(report.web_views[1].name, "Side");
  EXPECT_EQ(report.web_views[1].location, "side.htm");
  EXPECT_EQ(report.web_views[0].location, "a.htm");
}

// The steps are an empty text, 3000 bare commas, an unknown command on a known target, and an
// unknown target. None of them may add an error, change the state or add a navigation.
TEST_F(ConsoleTest, RunTextsOfAnyShapeDoNothingHarmful) {
  const ProjectReport report = Check({{ConsoleStep::Kind::Run, ""},
                                      {ConsoleStep::Kind::Run, std::string(3000, ',')},
                                      {ConsoleStep::Kind::Run, "Main Web,Zoom,abc"},
                                      {ConsoleStep::Kind::Run, "Nobody,Nothing"}});
  EXPECT_TRUE(report.layout.errors.empty());
  EXPECT_EQ(report.layout.state, "Normal");
  // The one navigation is the start page from the first show.
  EXPECT_EQ(report.web_views[0].navigations.size(), 1u);
}

// The normal state Bad holds a Web with Top=abc, so the first show stops with one error that
// quotes "abc". No step runs, and not even the start page is navigated.
TEST_F(ConsoleTest, AStoppedFirstShowIsReportedAndRunsNoSteps) {
  dir_.Write("Config.KIB", "KIB\nx\nObject=MainDialog\nNormalState=Bad\nend\n"
                           "Object=Web\nStartpage=a.htm\nend\n"
                           "Object=State\nName=Bad\nObject=Web\nTop=abc\nend\nendState\n");
  CheckOptions options;
  options.steps = {Event("navigate:b.htm")};
  const ProjectReport report = CheckProject(platform_, dir_.path().string(), options);
  ASSERT_EQ(report.layout.errors.size(), 1u);
  EXPECT_NE(report.layout.errors[0].find("abc"), std::string::npos);
  EXPECT_TRUE(report.web_views[0].navigations.empty());
}

// The prefix must be lowercase and followed by a colon. Everything after the first colon is kept,
// including later colons, and an empty text after the colon is accepted.
TEST(ParseConsoleEvent, KnowsThreeKinds) {
  EXPECT_EQ(ParseConsoleEvent("navigate:http://a/b?c=d:e")->text, "http://a/b?c=d:e");
  EXPECT_EQ(ParseConsoleEvent("title:")->kind, ConsoleStep::Kind::Title);
  EXPECT_EQ(ParseConsoleEvent("status:x")->kind, ConsoleStep::Kind::Status);
  EXPECT_FALSE(ParseConsoleEvent("Navigate:x"));
  EXPECT_FALSE(ParseConsoleEvent("click:x"));
  EXPECT_FALSE(ParseConsoleEvent("navigate"));
}

}  // namespace
}  // namespace kib::testing
