/*
 * Runs CheckProject on a project written into a temporary folder. ProjectCheckTest::Check writes
 * Config.KIB, passes placeholder texts to expand through CheckOptions, and returns the
 * ProjectReport. The tests read the report's fields directly, then through FormatReportJson,
 * FormatReportText and CheckExitStatus. They cover a clean project, one with problems on many
 * lines, and one whose load fails.
 */
#include "engine/project_check.h"

#include <gtest/gtest.h>

#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

class ProjectCheckTest : public ::testing::Test {
 protected:
  // Each call overwrites Config.KIB in the same folder, so pictures written beforehand with
  // dir_.Write stay in place for the check to find.
  ProjectReport Check(const std::string& config, const std::vector<std::string>& expand = {}) {
    dir_.Write("Config.KIB", config);
    CheckOptions options;
    options.expand = expand;
    return CheckProject(platform_, dir_.path().string(), options);
  }

  testing::TempDir dir_;
  platform::HeadlessPlatform platform_;
};

TEST_F(ProjectCheckTest, ReportsWhatTheProjectIsMadeOf) {
  // The folder and file are written in a different case from the config's Graphics\skin.bmp. No
  // problem is expected, so the picture lookup must ignore case and accept the backslash.
  dir_.Write("graphics/Skin.bmp", "x");
  const auto report = Check(
      "h\r\nx\r\nObject=GlobalVars\r\nHome=index.htm\r\nend\r\n"
      "Object=MainDialog\r\nBitmap=Graphics\\skin.bmp\r\nNormalState=normal\r\nWidth=9\r\nHeight=9\r\nend\r\n"
      "Object=Web\r\nUserAgent=Agent/1\r\nend\r\n"
      "Object=Label\r\nName=Title\r\nParent=Main Dialog\r\nend\r\n"
      "Object=State\r\nName=Normal\r\nObject=Label\r\nName=Title\r\nend\r\nendState\r\n",
      {"<_currentdir_>/<_Home_>", "<_state_>"});
  ASSERT_TRUE(report.loaded) << report.error;
  EXPECT_EQ(report.user_agent, "Agent/1");
  // Main Web is listed first, as the JSON check below shows, and the Label declared last sits at
  // index 2.
  ASSERT_EQ(report.elements.size(), 3u);
  EXPECT_EQ(report.elements[2].name, "Title");
  EXPECT_EQ(report.elements[2].type, "Label");
  ASSERT_EQ(report.states.size(), 1u);
  // The 3 matches the Object=Label, Name=Title and end lines inside the state.
  EXPECT_EQ(report.states[0].lines, 3u);
  EXPECT_EQ(report.variables, (std::vector<std::pair<std::string, std::string>>{{"Home", "index.htm"}}));
  // The streamed Text() is evaluated only when the expectation fails, which is when problems holds
  // at least one entry.
  EXPECT_TRUE(report.problems.empty()) << report.problems[0].Text();
  ASSERT_EQ(report.expansions.size(), 2u);
  // <_currentdir_> becomes the project folder and <_Home_> becomes the GlobalVars value. The slash
  // between them is kept as written.
  EXPECT_EQ(report.expansions[0].second, dir_.path().string() + "/index.htm");
  // Expanded in the start state, as the browser shows it.
  EXPECT_EQ(report.expansions[1].second, "normal");

  const std::string json = FormatReportJson(report);
  EXPECT_NE(json.find("\"elements\":[{\"name\":\"Main Web\",\"type\":\"Web\"}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"variables\":[[\"Home\",\"index.htm\"]]"), std::string::npos) << json;
}

TEST_F(ProjectCheckTest, FindsNamesThatLeadNowhere) {
  dir_.Write("Graphics/there.bmp", "x");
  const auto report = Check(
      "h\r\nx\r\n"
      "Object=Bitmaps\r\nA=Graphics\\there.bmp\r\nB=Graphics\\gone.bmp\r\nend\r\n"          // 3-6
      "Object=MainDialog\r\nNormalState=Missing\r\nExitSound=<NoSound>\r\nend\r\n"         // 7-10
      "Object=Toolbar\r\nName=x\r\nend\r\n"                                               // 11-13
      "Object=Button\r\nName=B\r\nMask=Graphics\\there.bmp\r\nSound=Sounds\\none.wav\r\n"  // 14-17
      "Object=Action\r\nCommand=Back\r\nend\r\nend\r\n"                                    // 18-21
      "Object=State\r\nName=S\r\nObject=Button\r\nName=B\r\nPressed=p.bmp\r\nend\r\n"      // 22-27
      "Object=Label\r\nName=Nobody\r\nend\r\nendState\r\n");                               // 28-31
  ASSERT_TRUE(report.loaded) << report.error;
  std::vector<std::string> found;
  for (const auto& problem : report.problems) {
    found.push_back(std::to_string(problem.line) + " " + problem.message);
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "0 the main window has no size: no MainDialog block gives it a Width and a "
                       "Height above 0",
                       "5 picture \"Graphics\\gone.bmp\" (Bitmaps list) does not exist in the project",
                       "8 the start state \"Missing\" is not a state of the project",
                       "11 unknown block type \"Toolbar\": the block is skipped",
                       "14 the Button \"B\" has no \"Parent\" line: it is never shown",
                       "17 sound \"Sounds\\none.wav\" (Button Sound) does not exist in the project",
                       "26 picture \"p.bmp\" (Button Pressed) does not exist in the project",
                       "29 the state's Label block names \"Nobody\", which is no element of the "
                       "project: the state skips it",
                   }));
  // The text report counts problems by severity, then prints each one indented as Config.KIB:line:
  // severity: message.
  EXPECT_NE(FormatReportText(report).find("Problems (8): 5 errors, 3 warnings\n"), std::string::npos)
      << FormatReportText(report);
  EXPECT_NE(FormatReportText(report).find("\n  Config.KIB:8: error: the start state \"Missing\""),
            std::string::npos);
  // Any error gives kExitErrors, even though the project loaded.
  EXPECT_EQ(CheckExitStatus(report), kExitErrors);
  // Tools read file, line, severity and message from the JSON.
  EXPECT_NE(FormatReportJson(report).find(
                "\"errors\":5,\"warnings\":3,\"problems\":[{\"file\":\"Config.KIB\",\"line\":null,"
                "\"severity\":\"error\",\"message\":\"the main window has no size"),
            std::string::npos)
      << FormatReportJson(report);
}

TEST_F(ProjectCheckTest, AFailedLoadNamesFileAndLine) {
  const auto report = Check("h\r\nx\r\nObject=Edit\r\nName=E\r\n");
  EXPECT_FALSE(report.loaded);
  EXPECT_NE(report.error.find("Config.KIB: line 3: the Edit block is not closed"), std::string::npos)
      << report.error;
  EXPECT_NE(FormatReportJson(report).find("\"loaded\":false"), std::string::npos);
}

}  // namespace
}  // namespace kib
