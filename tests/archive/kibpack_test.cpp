// kibpack end to end: pack a project folder into a copy of an engine, list
// it, extract it, and start the one-file result.

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive_writer.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

std::map<std::string, std::string> SampleProject(const TempDir& dir) {
  {
    ArchiveWriter help(dir / "help.x");
    help.AddData("index.htm", "", "help page");
    help.Finish();
  }
  return {
      {"Config.KIB", "Object=TBMainDialog\nend\n"},
      {"start.html", "<html>start</html>"},
      {"Graphics/skin.bmp", std::string(70000, 'B')},
      {"Graphics/button.bmp", "BM button"},
      {"Sounds/click.wav", "RIFF click"},
      {"Additional/img/a.gif", "GIF89a"},
      {"Additional/readme.txt", "read me"},
      {"Additional/help.x", test::ReadFile(dir / "help.x")},
  };
}

void WriteProject(const std::string& root, const std::map<std::string, std::string>& files) {
  for (const auto& [path, bytes] : files) test::WriteFile(root + "/" + path, bytes);
}

TEST(Kibpack, PacksListsExtractsAndTheResultRunsFromOneFile) {
  TempDir dir;
  const auto project = SampleProject(dir);
  WriteProject(dir / "project", project);
  const std::string browser = dir / "browser";
  // The sample's project file is no real project: its errors are not this test's subject.
  const auto packed =
      test::Run({KIB_KIBPACK, dir / "project", "-o", browser, "--engine", KIB_UNPACK_PROBE, "--allow-errors"});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_FALSE(test::Exists(browser + ".part"));

  const auto listed = test::Run({KIB_KIBPACK, "--list", browser});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // Each entry once: its method and size, then the stored path and name;
  // the entries of inner archives indented below them.
  const std::vector<std::string> expected_lines = {
      "stored              24  Config.KIB",  "stored              18  start.html",
      "  deflated         70000  skin.bmp",  "  stored              10  click.wav",
      "  stored               6  img\\a.gif", "  stored               7  readme.txt"};
  for (const std::string& line : expected_lines) {
    EXPECT_NE(listed.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << listed.out;
  }
  EXPECT_NE(listed.out.find("\n  stored "), std::string::npos);
  EXPECT_NE(listed.out.find(" help.x\n"), std::string::npos);

  // Extracting gives back the project as the browser sees it at start.
  const auto extracted = test::Run({KIB_KIBPACK, "--extract", browser, dir / "extracted"});
  ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
  auto expected = project;
  expected.erase("Additional/help.x");
  expected["Additional/help/index.htm"] = "help page";
  EXPECT_EQ(test::ReadTree(dir / "extracted"), expected);

  // The packed program unpacks itself, runs from there and leaves nothing.
  TempDir tmp;
  test::Child child({browser, "wait"}, tmp.path());
  const std::string data_dir = child.ReadLine();
  const std::string unpack_dir = child.ReadLine();
  EXPECT_EQ(data_dir, test::UnpackBase(tmp.path()) + "/SKTemp1/");
  auto unpacked = test::ReadTree(unpack_dir);
  unpacked.erase("Data.Kib");
  EXPECT_EQ(unpacked, expected);
  child.CloseInput();
  EXPECT_EQ(child.Wait().exit_code, 0);
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

// kibpack --extract unpacks as the browser does, with the same checks: an
// archive named "...x" in Additional/ (holding more of them) once climbed one
// folder a level out of DIR.
TEST(Kibpack, ExtractKeepsNestedArchivesInsideTheFolder) {
  TempDir dir;
  std::string level = "escaped";
  for (int i = 0; i < 3; ++i) {
    ArchiveWriter writer(dir / "level.arc");
    writer.AddData(i == 0 ? "escaped.txt" : "...x", "", level);
    writer.Finish();
    level = test::ReadFile(dir / "level.arc");
  }
  std::filesystem::remove(dir / "level.arc");
  WriteProject(dir / "project", {{"Config.KIB", "p"}, {"Graphics/a.bmp", "a"}, {"Additional/...x", level}});
  ASSERT_EQ(test::Run({KIB_KIBPACK, dir / "project", "-o", dir / "browser", "--engine", KIB_UNPACK_PROBE,
                       "--no-check"}).exit_code,
            0);
  const auto extracted = test::Run({KIB_KIBPACK, "--extract", dir / "browser", dir / "a/b/out"});
  EXPECT_EQ(extracted.exit_code, 1);
  EXPECT_EQ(extracted.err, "kibpack: Unable to create destination path\n");
  for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string path = item.path().string();
    EXPECT_TRUE(path.starts_with(dir / "a/b/out") || path.starts_with(dir / "project") ||
                path == dir / "browser" || path == dir / "a" || path == dir / "a/b")
        << path;
  }
}

TEST(Kibpack, RepackingReplacesThePackageAndExtractsPlainArchives) {
  TempDir dir;
  WriteProject(dir / "one", {{"Config.KIB", "one"}, {"Graphics/a.bmp", "a"}});
  WriteProject(dir / "two", {{"Config.KIB", "two"}, {"Graphics/b.bmp", "b"}});
  // These projects hold no real project file: what is packed is the point.
  // The engine is copied as it is, so that its bytes can be counted.
  ASSERT_EQ(test::Run({KIB_KIBPACK, dir / "one", "-o", dir / "first", "--engine", KIB_UNPACK_PROBE, "--no-check",
                       "--keep-debug"}).exit_code, 0);
  // The first result serves as the engine: its package must not stay inside.
  ASSERT_EQ(test::Run({KIB_KIBPACK, dir / "two", "-o", dir / "second", "--engine", dir / "first", "--no-check",
                       "--keep-debug"}).exit_code, 0);
  const std::string second = test::ReadFile(dir / "second");
  std::uint64_t package_length = 0;
  for (int i = 7; i >= 0; --i) package_length = package_length << 8 | static_cast<unsigned char>(second[second.size() - 32 + i]);
  EXPECT_EQ(second.size() - package_length - 32, std::filesystem::file_size(KIB_UNPACK_PROBE));
  ASSERT_EQ(test::Run({KIB_KIBPACK, "--extract", dir / "second", dir / "out"}).exit_code, 0);
  EXPECT_EQ(test::ReadTree(dir / "out"),
            (std::map<std::string, std::string>{{"Config.KIB", "two"}, {"Graphics/b.bmp", "b"}}));

  ArchiveWriter writer(dir / "plain.arc");
  writer.AddData("a.txt", "sub", "plain");
  writer.Finish();
  ASSERT_EQ(test::Run({KIB_KIBPACK, "--extract", dir / "plain.arc", dir / "plain"}).exit_code, 0);
  EXPECT_EQ(test::ReadFile(dir / "plain/sub/a.txt"), "plain");

  // Folders come with files: an archive without entries creates nothing,
  // and neither does one refused before its first file.
  ArchiveWriter empty(dir / "empty.arc");
  empty.Finish();
  EXPECT_EQ(test::Run({KIB_KIBPACK, "--extract", dir / "empty.arc", dir / "none"}).exit_code, 0);
  EXPECT_FALSE(test::Exists(dir / "none"));
  test::RawArchive damaged;
  test::AddBody(damaged, "a.txt", "", "fine");
  test::AddBody(damaged, "b.txt", "", "damaged");
  damaged.entries[1].crc ^= 1;
  test::WriteFile(dir / "damaged.arc", test::BuildArchive(damaged));
  const auto refused = test::Run({KIB_KIBPACK, "--extract", dir / "damaged.arc", dir / "refused"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "kibpack: File (1) is corrupt\n");
  EXPECT_FALSE(test::Exists(dir / "refused"));
}

TEST(Kibpack, LinkedFoldersThatLeadBackAreNotFollowed) {
  TempDir dir;
  WriteProject(dir / "project", {{"Config.KIB", "x"}, {"Graphics/a.bmp", "a"}, {"Additional/doc/b.txt", "b"}});
  std::filesystem::create_directory_symlink(dir / "project/Additional", dir / "project/Additional/doc/loop");
  const auto packed =
      test::Run({KIB_KIBPACK, dir / "project", "-o", dir / "browser", "--engine", KIB_UNPACK_PROBE, "--no-check"});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_NE(packed.err.find("left out linked folder"), std::string::npos) << packed.err;
  ASSERT_EQ(test::Run({KIB_KIBPACK, "--extract", dir / "browser", dir / "out"}).exit_code, 0);
  EXPECT_EQ(test::ReadTree(dir / "out"), (std::map<std::string, std::string>{
                                             {"Config.KIB", "x"}, {"Graphics/a.bmp", "a"}, {"Additional/doc/b.txt", "b"}}));
}

// A project that loads clean; each case adds its own lines.
const char kCleanConfig[] =
    "h\nx\nObject=MainDialog\nWidth=200\nHeight=100\nNormalState=Normal\nend\n"
    "Object=Panel\nName=Dock\nend\nObject=State\nName=Normal\nendState\n";

// A CI job must be able to fail on a project with errors, and a folder that
// the published browser would lack is such an error when pages need it.
TEST(Kibpack, ProjectErrorsAndNeededLeftOutFoldersFailThePackWithExit3) {
  TempDir dir;
  WriteProject(dir / "errors", {{"Config.KIB", std::string(kCleanConfig) + "Object=Label\nName=L\nParent=Dock\nWidht=2\nend\n"},
                                {"Graphics/a.bmp", "a"}});
  WriteProject(dir / "scripts", {{"Config.KIB", kCleanConfig},
                                 {"index.htm", "<html>\n<script src=\"js/app.js\"></script>"},
                                 {"js/app.js", "1;"},
                                 {"Graphics/a.bmp", "a"}});
  WriteProject(dir / "notes", {{"Config.KIB", kCleanConfig}, {"notes/todo.txt", "x"}, {"Graphics/a.bmp", "a"}});
  struct Case {
    std::string project;
    std::vector<std::string> extra;
    int exit_code;
    std::string message;  // in stderr
  };
  const std::vector<Case> cases = {
      {"errors", {}, 3, "Config.KIB:17: error: unknown key \"Widht\""},
      {"errors", {}, 3, "--allow-errors packs it all the same"},
      {"errors", {"--allow-errors"}, 0, "Config.KIB:17: error: unknown key \"Widht\""},
      {"scripts", {}, 3, "the folder js would be left out of the package"},
      {"scripts", {}, 3, "pages refer to it: index.htm:2"},
      {"scripts", {"--no-check"}, 3, "pages refer to it: index.htm:2"},
      {"scripts", {"--allow-errors"}, 0, "warning: left out folder"},
      {"notes", {}, 0, "no page refers to it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project + " " + (c.extra.empty() ? "" : c.extra[0]));
    const std::string out = dir / "browser";
    std::vector<std::string> argv = {KIB_KIBPACK, dir / c.project, "-o", out, "--engine", KIB_UNPACK_PROBE};
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    const auto result = test::Run(argv);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(test::Exists(out), c.exit_code == 0);
    std::filesystem::remove(out);
  }
}

// -o copies the engine without its debug information unless asked to keep
// it; the lean copy still runs and unpacks its project.
TEST(Kibpack, TheOneFileBrowserGoesWithoutDebugInformation) {
  TempDir dir;
  WriteProject(dir / "project", {{"Config.KIB", kCleanConfig}, {"Graphics/a.bmp", "a"}});
  for (const char* keep : {"--keep-debug", ""}) {
    std::vector<std::string> argv = {KIB_KIBPACK, dir / "project", "-o", dir / (std::string("browser") + keep),
                                     "--engine", KIB_UNPACK_PROBE};
    if (*keep) argv.push_back(keep);
    ASSERT_EQ(test::Run(argv).exit_code, 0);
  }
  const auto lean = std::filesystem::file_size(dir / "browser");
  const auto full = std::filesystem::file_size(dir / "browser--keep-debug");
  EXPECT_LT(lean, full);
  EXPECT_GE(full - lean, std::filesystem::file_size(KIB_UNPACK_PROBE) / 4) << lean << " of " << full;
  ASSERT_EQ(test::Run({KIB_KIBPACK, "--extract", dir / "browser", dir / "out"}).exit_code, 0);
  EXPECT_EQ(test::ReadFile(dir / "out/Graphics/a.bmp"), "a");
}

TEST(Kibpack, ExplainsWhatIsWrong) {
  TempDir dir;
  WriteProject(dir / "noconfig", {{"Graphics/a.bmp", "a"}});
  WriteProject(dir / "reserved", {{"Config.KIB", "x"}, {"gfx.x", "clash"}});
  WriteProject(dir / "good", {{"Config.KIB", "x"}});
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{dir / "noconfig", "-o", dir / "out", "--engine", KIB_UNPACK_PROBE}, "No Config.KIB in"},
      {{dir / "reserved", "-o", dir / "out", "--engine", KIB_UNPACK_PROBE, "--no-check"},
       "has a name the package uses itself"},
      {{dir / "missing", "-o", dir / "out", "--engine", KIB_UNPACK_PROBE}, "Not a project folder"},
      {{dir / "good", "-o", dir / "out", "--engine", dir / "no-engine", "--no-check"}, "Unable to read the engine"},
      {{dir / "good", "-o", dir / "out", "--engine", KIB_UNPACK_PROBE}, "the project does not load"},
      {{"--list", dir / "missing.arc"}, "Archive file not found"},
      {{"--frobnicate"}, "unknown option"},
      {{}, "Usage:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {KIB_KIBPACK};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = test::Run(argv);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(test::Exists(dir / "out"));
  const auto help = test::Run({KIB_KIBPACK, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--extract FILE DIR"), std::string::npos);
}

}  // namespace
}  // namespace kib
