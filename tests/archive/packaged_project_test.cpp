// The packaged project inside this process: finding the package, picking the
// unpack directory, unpacking the inner archives and deleting the tree.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/package_footer.h"
#include "archive/packaged_project.h"
#include "archive/unpack_directory.h"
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

// Sets (or, with nullopt, unsets) an environment variable for one test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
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

TEST(PackagedProject, UnpackDirectoryTakesTheFirstNumberWhoseLockIsFree) {
  TempDir dir;
  const ScopedTmpdir tmpdir(dir.path());
  EXPECT_EQ(GetTempDirectory(), dir.path() + "/");
  const std::string base = UnpackBaseDirectory();
  ASSERT_EQ(base, test::UnpackBase(dir.path()) + "/");
  struct stat info {};
  ASSERT_EQ(::stat(base.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ClaimedUnpackDirectory first = ClaimUnpackDirectory();
  ClaimedUnpackDirectory second = ClaimUnpackDirectory();
  EXPECT_EQ(first.directory, base + "SKTemp1");
  EXPECT_EQ(second.directory, base + "SKTemp2");
  ASSERT_EQ(::stat(second.directory.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // What processes that were killed leave: trees whose lock nobody holds,
  // with or without their lock file.
  test::WriteFile(base + "SKTemp3/Config.KIB", "dead");
  test::WriteFile(base + "SKTemp3.lock", "");
  test::WriteFile(base + "SKTemp7/Graphics/skin.bmp", "dead");
  test::WriteFile(base + "SKTemp9.lock", "");
  test::WriteFile(base + "other.txt", "not ours to judge");
  DeleteDirectoryTree(first.directory);
  first.lock.Release();

  ClaimedUnpackDirectory third = ClaimUnpackDirectory();
  EXPECT_EQ(third.directory, base + "SKTemp1");  // a gap is filled
  EXPECT_EQ(test::ListDirectory(base),
            (std::vector<std::string>{"SKTemp1", "SKTemp1.lock", "SKTemp2", "SKTemp2.lock", "other.txt"}));

  const ScopedTmpdir missing(dir / "no/such/dir");
  const ScopedEnvironment no_runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_THROW(ClaimUnpackDirectory(), ArchiveError);
}

// Another local user who takes the name of this user's base (or fills the
// shared temporary directory with SKTemp names) must not stop the browser.
TEST(PackagedProject, ASquattedBaseFallsBackToADirectoryNobodyElseCanTake) {
  struct Case {
    const char* what;
    std::function<void(const std::string& name, const TempDir& dir)> squat;
    bool runtime_dir;
  };
  const auto as_file = [](const std::string& name, const TempDir&) { test::WriteFile(name, "squatter"); };
  const auto as_link = [](const std::string& name, const TempDir& dir) {
    test::WriteFile(dir / "theirs/keep.txt", "theirs");
    std::filesystem::create_directory_symlink(dir / "theirs", name);
  };
  const Case cases[] = {
      {"a file, with a runtime directory", as_file, true},
      {"a link to their folder, with a runtime directory", as_link, true},
      {"a file, without a runtime directory", as_file, false},
      {"a link to their folder, without a runtime directory", as_link, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string tmp = dir / "tmp";
    std::filesystem::create_directories(tmp);
    for (int n = 1; n <= 50; ++n) ::mkdir((tmp + "/SKTemp" + std::to_string(n)).c_str(), 0755);
    c.squat(test::UnpackBase(tmp), dir);
    const std::string runtime = dir / "run";
    ::mkdir(runtime.c_str(), 0700);
    const ScopedTmpdir tmpdir(tmp);
    const ScopedEnvironment xdg("XDG_RUNTIME_DIR", c.runtime_dir ? std::optional<std::string>(runtime) : std::nullopt);

    ClaimedUnpackDirectory claimed = ClaimUnpackDirectory();
    if (c.runtime_dir) {
      EXPECT_EQ(claimed.directory, runtime + "/kibrowser/SKTemp1");
    } else {
      EXPECT_TRUE(claimed.directory.starts_with(test::UnpackBase(tmp) + "-")) << claimed.directory;
    }
    struct stat info {};
    const std::string base = claimed.directory.substr(0, claimed.directory.rfind('/'));
    ASSERT_EQ(::lstat(base.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(test::ListDirectory(dir / "theirs"), test::Exists(dir / "theirs") ? std::vector<std::string>{"keep.txt"}
                                                                                : std::vector<std::string>{});
  }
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
