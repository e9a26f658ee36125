// `kibrowser --new`: the project it writes loads, checks clean with its real
// pictures, and lays out both of its states; it never writes over files.

#include "engine/starter_project.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "engine/check_pictures.h"
#include "engine/project_check.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// Setting layout.states makes the report carry a layout. The CheckPictures object is built from
// the same platform and options and stays alive for the whole CheckProject call.
ProjectReport Check(const std::string& dir, const std::vector<std::string>& states = {}) {
  platform::HeadlessPlatform platform;
  CheckOptions options;
  options.layout.states = states;
  const CheckPictures pictures(platform, options);
  return CheckProject(platform, dir, options);
}

TEST(StarterProject, ChecksCleanAndLaysOutBothStates) {
  testing::TempDir dir;
  const std::string project = (dir.path() / "my-browser").string();
  // The returned paths are relative to the project folder and use forward slashes, as the
  // Graphics/back_d.png entry shows.
  const std::vector<std::string> files = WriteStarterProject(project);
  EXPECT_NE(std::find(files.begin(), files.end(), "Config.KIB"), files.end());
  EXPECT_NE(std::find(files.begin(), files.end(), "Graphics/back_d.png"), files.end());

  const ProjectReport report = Check(project);
  ASSERT_TRUE(report.loaded) << report.error;
  std::string problems;
  for (const auto& problem : report.problems) problems += problem.Text() + "\n";
  EXPECT_EQ(problems, "");
  EXPECT_TRUE(report.layout.errors.empty());
  // With no state asked for, the layout uses Normal at 640 by 420.
  EXPECT_EQ(report.layout.state, "Normal");
  EXPECT_EQ(std::pair(report.layout.window.width, report.layout.window.height), std::pair(640, 420));
  // Returns the bounds of the first element with that name whose bounds are set, and an empty Rect
  // otherwise, so a missing button fails the size checks instead of crashing.
  const auto bounds = [](const ProjectReport& r, const std::string& name) {
    for (const auto& element : r.layout.elements)
      if (element.name == name && element.bounds) return *element.bounds;
    return Rect{};
  };
  // Every button wears its picture; the close button sits at the right edge.
  for (const char* button : {"Back", "Forward", "Reload", "Move", "Close"}) {
    EXPECT_EQ(bounds(report, button).width, 28) << button;
    EXPECT_EQ(bounds(report, button).height, 28) << button;
  }
  // Close's right edge is 628, 12 short of the 640 width. In Compact, 468 is 12 short of 480, so
  // the button keeps the same distance from the right edge.
  EXPECT_EQ(bounds(report, "Close").left + 28, 628);

  // A state is asked for as its name, then the window's width and height.
  const ProjectReport compact = Check(project, {"Compact,480,320"});
  ASSERT_TRUE(compact.loaded);
  EXPECT_EQ(compact.layout.state, "Compact");
  EXPECT_EQ(std::pair(compact.layout.window.width, compact.layout.window.height), std::pair(480, 320));
  EXPECT_EQ(bounds(compact, "Close").left + 28, 468);
  EXPECT_TRUE(compact.layout.errors.empty());
}

TEST(StarterProject, NeverWritesOverAnything) {
  testing::TempDir dir;
  dir.Write("notes.txt", "mine");
  // Both a folder that already holds a file and a path naming an existing regular file are refused
  // with Error.
  EXPECT_THROW(WriteStarterProject(dir.path().string()), Error);
  EXPECT_THROW(WriteStarterProject(dir.dir() + "notes.txt"), Error);
  // An empty folder is fine.
  const std::string empty = (dir.path() / "empty").string();
  std::filesystem::create_directory(empty);
  EXPECT_NO_THROW(WriteStarterProject(empty));
}

}  // namespace
}  // namespace kib
