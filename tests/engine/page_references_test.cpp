// References from a project's pages into folders a package leaves out.

#include "engine/page_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project_check.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// The project's top-level folders. The expected results treat Graphics, Sounds and Additional as
// packed, so only js and Css references are reported. The reported folder takes this list's
// spelling, so css/site.css is reported under Css.
const std::vector<std::string> kFolders = {"Graphics", "Sounds", "Additional", "js", "Css"};

TEST(PageReferences, FindsWhatLeadsIntoALeftOutFolder) {
  struct Case {
    const char* text;
    const char* page;
    std::vector<std::string> found;  // "line reference folder"
  };
  // Each case pairs a page text with the page's own path. The path matters because relative
  // references resolve from the page's folder: ../../js/a.js from Additional/help/ reaches the
  // top-level js, while js/a.js from Additional/ stays inside Additional.
  const Case cases[] = {
      {"<script src=\"js/app.js\"></script>", "index.htm", {"1 js/app.js js"}},
      {"<link rel=stylesheet\nhref='css/site.css?v=2'>", "index.htm", {"2 css/site.css?v=2 Css"}},
      {"body { background: url( js/bg.png ) }", "style.css", {"1 js/bg.png js"}},
      {"import x from \"./js/x.mjs\";\n@import 'Css/a.css';", "main.js", {"1 ./js/x.mjs js", "2 Css/a.css Css"}},
      {"<a href=\"../../js/a.js\">", "Additional/help/page.htm", {"1 ../../js/a.js js"}},
      {"<img SRC=js\\logo.gif>", "index.htm", {"1 js\\logo.gif js"}},
      // Packed folders, other files, schemes, fragments and absolute paths.
      {"<img src=\"Graphics/a.png\"><a href=\"about.htm\"><a href=\"#js/x\">", "index.htm", {}},
      {"<a href=\"https://example.org/js/a.js\"><img src=\"data:image/png;base64,AAAA\">", "index.htm", {}},
      {"<script src=\"/js/a.js\"></script><a href=\"help/js/a.htm\">", "index.htm", {}},
      {"<a href=\"js/a.js\">", "Additional/page.htm", {}},  // Additional/js, which is packed
      {"data-src=\"js/a.js\" unsrc=\"js/b.js\"", "index.htm", {}},
      {"Words from js/app.js are not a reference.", "index.htm", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    // Each hit is flattened to one string, so a mismatch prints line, reference and folder
    // together. Lines count from 1, as the href on the second text line of the stylesheet case
    // shows.
    for (const auto& r : UnpackedReferencesIn(c.text, c.page, kFolders))
      found.push_back(std::to_string(r.line) + " " + r.reference + " " + r.folder);
    EXPECT_EQ(found, c.found) << c.text;
  }
}

// The check names each reference at its page and line, as a warning: the
// project runs from its folder, only its published copy breaks.
TEST(PageReferences, TheCheckNamesThemAtPageAndLine) {
  testing::TempDir dir;
  // A minimal project on disk. Both referenced files exist, so the expected list holds only the
  // one warning about the js folder.
  dir.Write("Config.KIB", "h\nx\nObject=MainDialog\nWidth=200\nHeight=100\nend\nObject=Web\nStartpage=index.htm\nend\n");
  dir.Write("index.htm", "<html>\n<script src=\"js/app.js\"></script>\n<img src=\"Graphics/a.bmp\">\n");
  dir.Write("js/app.js", "1;");
  dir.Write("Graphics/a.bmp", "");
  platform::HeadlessPlatform platform;
  const ProjectReport report = CheckProject(platform, dir.path().string(), CheckOptions{});
  ASSERT_TRUE(report.loaded) << report.error;
  std::vector<std::string> found;
  for (const auto& problem : report.problems) found.push_back(problem.Text());
  // Problem::Text joins page, line, severity and message. The script tag on index.htm's second
  // line is reported at 2.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "index.htm:2: warning: \"js/app.js\" lies in the folder js, which a published browser does "
                       "not carry (kibpack packs the top-level files, Graphics, Sounds and Additional): move the "
                       "folder into Additional"}));
}

}  // namespace
}  // namespace kib
