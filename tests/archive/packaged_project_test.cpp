// The packaged project inside this process: finding the package, picking the
// unpack directory, unpacking the inner archives and deleting the tree.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/package_footer.h"
#include "archive/packaged_project.h"
#include "archive/project_location.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

// Sets TMPDIR for one test.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

void WriteArchive(const std::string& file, const std::map<std::string, std::string>& files) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ArchiveWriter writer(file);
  for (const auto& [path, bytes] : files) {
    const auto slash = path.rfind('/');
    writer.AddData(slash == std::string::npos ? path : path.substr(slash + 1),
                   slash == std::string::npos ? "" : path.substr(0, slash + 1), bytes);
  }
  writer.Finish();
}

TEST(PackagedProject, FindsOnlyAWellFormedPackage) {
  TempDir dir;
  test::WriteFile(dir / "plain", std::string(1000, 'E'));
  EXPECT_FALSE(HasPackagedProject(dir / "plain"));
  EXPECT_FALSE(HasPackagedProject(dir / "missing"));
  WriteArchive(dir / "p.arc", {{"Config.KIB", "x"}});
  test::AttachPackage(dir / "plain", dir / "p.arc", dir / "packed");
  EXPECT_TRUE(HasPackagedProject(dir / "packed"));
  SavePackagedProject(dir / "packed", dir / "saved.arc");
  EXPECT_EQ(test::ReadFile(dir / "saved.arc"), test::ReadFile(dir / "p.arc"));

  // A footer whose length claims more than the file holds is no package.
  std::string bad = test::ReadFile(dir / "packed");
  bad[bad.size() - 32 + 7] = 0x40;
  test::WriteFile(dir / "bad", bad);
  EXPECT_FALSE(HasPackagedProject(dir / "bad"));
  EXPECT_THROW(SavePackagedProject(dir / "plain", dir / "x"), ArchiveError);
}

TEST(PackagedProject, ABrowserWithAProjectOfItsOwnIsKnownBeforeUnpacking) {
  TempDir dir;
  test::WriteFile(dir / "engine/kibrowser", std::string(1000, 'E'));
  EXPECT_FALSE(HasOwnProject(dir / "engine/kibrowser"));
  test::WriteFile(dir / "beside/kibrowser", std::string(1000, 'E'));
  test::WriteFile(dir / "beside/config.kib", "KIB");
  EXPECT_TRUE(HasOwnProject(dir / "beside/kibrowser"));
  WriteArchive(dir / "p.arc", {{"Config.KIB", "x"}});
  test::AttachPackage(dir / "engine/kibrowser", dir / "p.arc", dir / "packed/browser");
  EXPECT_TRUE(HasOwnProject(dir / "packed/browser"));
}

TEST(PackagedProject, UnpackDirectoryTakesTheFirstFreeNumber) {
  TempDir dir;
  const ScopedTmpdir tmpdir(dir.path());
  EXPECT_EQ(GetTempDirectory(), dir.path() + "/");
  ::mkdir((dir / "SKTemp2").c_str(), 0700);
  EXPECT_EQ(CreateUnpackDirectory(), dir / "SKTemp1");  // a gap is filled
  EXPECT_EQ(CreateUnpackDirectory(), dir / "SKTemp3");
  test::WriteFile(dir / "SKTemp4", "a file takes the name too");
  EXPECT_EQ(CreateUnpackDirectory(), dir / "SKTemp5");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "SKTemp5").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const ScopedTmpdir missing(dir / "no/such/dir");
  EXPECT_THROW(CreateUnpackDirectory(), ArchiveError);
}

TEST(PackagedProject, UnpacksInnerArchivesAndNestedOnes) {
  TempDir dir;
  WriteArchive(dir / "help.x", {{"index.htm", "help page"}});
  WriteArchive(dir / "gfx.x", {{"skin.bmp", "BM skin"}});
  WriteArchive(dir / "snd.x", {{"click.wav", "RIFF"}});
  WriteArchive(dir / "Additional.x", {{"img/a.gif", "GIF"}, {"help.x", test::ReadFile(dir / "help.x")}});
  WriteArchive(dir / "unpack/Data.Kib", {{"Config.KIB", "project"},
                                         {"start.html", "start"},
                                         {"gfx.x", test::ReadFile(dir / "gfx.x")},
                                         {"snd.x", test::ReadFile(dir / "snd.x")},
                                         {"Additional.x", test::ReadFile(dir / "Additional.x")}});
  const std::string data_kib = test::ReadFile(dir / "unpack/Data.Kib");
  UnpackProject(dir / "unpack/Data.Kib");
  EXPECT_EQ(test::ReadTree(dir / "unpack"), (std::map<std::string, std::string>{
                                                {"Data.Kib", data_kib},
                                                {"Config.KIB", "project"},
                                                {"start.html", "start"},
                                                {"Graphics/skin.bmp", "BM skin"},
                                                {"Sounds/click.wav", "RIFF"},
                                                {"Additional/img/a.gif", "GIF"},
                                                {"Additional/help/index.htm", "help page"},
                                            }));
}

TEST(PackagedProject, GraphicsAreRequiredSoundsAndAdditionalAreNot) {
  TempDir dir;
  WriteArchive(dir / "gfx.x", {{"skin.bmp", "BM"}});
  WriteArchive(dir / "minimal/Data.Kib", {{"Config.KIB", "p"}, {"gfx.x", test::ReadFile(dir / "gfx.x")}});
  UnpackProject(dir / "minimal/Data.Kib");
  EXPECT_EQ(test::ListDirectory(dir / "minimal"), (std::vector<std::string>{"Config.KIB", "Data.Kib", "Graphics"}));

  WriteArchive(dir / "nogfx/Data.Kib", {{"Config.KIB", "p"}});
  try {
    UnpackProject(dir / "nogfx/Data.Kib");
    ADD_FAILURE() << "unpacked without gfx.x";
  } catch (const ArchiveError& error) {
    EXPECT_STREQ(error.what(), "Archive file not found");
  }
}

TEST(PackagedProject, ArchivesThatContainThemselvesStop) {
  // Nesting deeper than any project needs is refused instead of recursing on.
  TempDir dir;
  std::string inner = "leaf";
  WriteArchive(dir / "level.x", {{"leaf.txt", "leaf"}});
  for (int i = 0; i < 20; ++i) {
    inner = test::ReadFile(dir / "level.x");
    WriteArchive(dir / "level.x", {{"level.x", inner}});
  }
  EXPECT_THROW(UnpackNested(dir / "level.x"), ArchiveError);
}

TEST(PackagedProject, DeleteDirectoryTreeRemovesLinksNotTheirTargets) {
  TempDir dir;
  test::WriteFile(dir / "outside/keep.txt", "keep");
  test::WriteFile(dir / "tree/a/b/c.txt", "c");
  test::WriteFile(dir / "tree/readonly.txt", "r");
  ::chmod((dir / "tree/readonly.txt").c_str(), 0400);
  ::chmod((dir / "tree/a/b").c_str(), 0500);
  std::filesystem::create_directory_symlink(dir / "outside", dir / "tree/link");
  DeleteDirectoryTree(dir / "tree");
  EXPECT_FALSE(test::Exists(dir / "tree"));
  EXPECT_EQ(test::ReadFile(dir / "outside/keep.txt"), "keep");
  DeleteDirectoryTree(dir / "tree");  // gone already: nothing happens
}

}  // namespace
}  // namespace kib
