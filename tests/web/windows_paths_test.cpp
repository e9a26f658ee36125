// A project written on Windows: every path it gives the engine uses "\" and
// letter case that differs from the files on disk.
#include <gtest/gtest.h>

#include "headless/headless_controls.h"
#include "headless/headless_services.h"
#include "headless/headless_web_view.h"
#include "web_fixture.h"

namespace kib::testing {
namespace {

// Every path mixes backslashes with case that differs from the files, which lie in lower case
// under pages/, sounds/ and tools/; the engine expands <_currentdir_> itself.
const std::string kWindowsProject =
    "Object=MainDialog\nWidth=640\nHeight=480\nStartSound=Sounds\\Start.WAV\nend\n"
    "Object=Web\nStartpage=<_currentdir_>\\Pages\\Index.HTM\nend\n"
    "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=Pages\\SIDE.htm\nend\n"
    "Object=Edit\nName=Address\nParent=Main Dialog\nStyle=Addressbar Main Web\nend\n";

TEST(WindowsPaths, ReachFilesWhateverTheirCaseAndSeparators) {
  WebFixture fixture(kWindowsProject);
  const TempDir& dir = fixture.dir();
  // The files must exist before FormShow, which loads the start pages and plays the start sound.
  for (const char* file : {"pages/index.htm", "pages/side.htm", "pages/second.htm",
                           "sounds/start.wav", "tools/run.sh"}) {
    dir.Write(file, "x");
  }
  const std::string pages = dir.dir() + "pages/";
  auto& shell = fixture.platform().headless_shell();
  // Points the shell's existence check at the real disk, so it sees the files written above.
  shell.file_exists = [](const std::string& path) { return std::filesystem::exists(path); };

  fixture.window().FormShow();
  EXPECT_EQ(fixture.main_view().LocationUrl(), pages + "index.htm");
  EXPECT_EQ(fixture.view_of("Side")->LocationUrl(), pages + "side.htm");
  auto& plays = fixture.platform().headless_sound().plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, dir.dir() + "sounds/start.wav");

  fixture.Run("Main Web", "Navigate Silent", "<_currentdir_>\\PAGES\\Second.HTM");
  EXPECT_EQ(fixture.main_view().LocationUrl(), pages + "second.htm");
  fixture.Run("Side", "Navigate to Target", "Pages\\Index.Htm");
  EXPECT_EQ(fixture.view_of("Side")->LocationUrl(), pages + "index.htm");

  // A local path typed into the address box.
  platform::HeadlessEdit& box = *fixture.platform().edits().back();
  // The absolute directory is joined with a backslash and upper-case names; Enter must resolve it
  // to pages/side.htm.
  box.Type(dir.path().string() + "\\PAGES\\SIDE.HTM");
  box.PressEnter();
  EXPECT_EQ(fixture.main_view().LocationUrl(), pages + "side.htm");

  // The program path and the "-x" argument are split at the space, and the working directory
  // becomes the program's own folder.
  fixture.Run("Main Dialog", "Exec Program", "<_currentdir_>\\Tools\\Run.SH -x");
  ASSERT_EQ(shell.opens().size(), 1u);
  EXPECT_EQ(shell.opens()[0].file, dir.dir() + "tools/run.sh");
  EXPECT_EQ(shell.opens()[0].arguments, std::vector<std::string>{"-x"});
  EXPECT_EQ(shell.opens()[0].working_dir, dir.dir() + "tools/");
}

}  // namespace
}  // namespace kib::testing
