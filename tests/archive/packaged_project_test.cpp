// The packaged project inside this process: finding the package, picking the
// unpack directory, unpacking the inner archives and deleting the tree.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/package_footer.h"
#include "archive/packaged_project.h"
#include "archive/unpack_directory.h"
#include "archive/project_location.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

using test::ScopedEnvironment;
using test::ScopedTmpdir;

// Splits each path at its last slash into a name and a folder that keeps the slash, so "img/a.gif"
// becomes name "a.gif" in folder "img/" and "Config.KIB" gets folder "". Entries go in in the
// map's sorted path order.
void WriteArchive(const std::string& file, const std::map<std::string, std::string>& files) {
  // Tests pass files such as dir/unpack/Data.Kib whose folder does not exist yet, so the folder is
  // made before the writer opens the file.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ArchiveWriter writer(file);
  for (const auto& [path, bytes] : files) {
    const auto slash = path.rfind('/');
    writer.AddData(slash == std::string::npos ? path : path.substr(slash + 1),
                   slash == std::string::npos ? "" : path.substr(0, slash + 1), bytes);
  }
  writer.Finish();
}

// A plain 1000-byte file and a missing file are not packages. AttachPackage puts the archive after
// a copy of the plain file. SavePackagedProject must give back the archive byte for byte.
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
  // The footer is the last 32 bytes, and its first 8 hold the package length little-endian, as
  // kibpack's test reads it. Byte 7 is the top byte, so 0x40 there makes the length at least 0x40
  // << 56 = 2^62, far beyond the file.
  bad[bad.size() - 32 + 7] = 0x40;
  test::WriteFile(dir / "bad", bad);
  EXPECT_FALSE(HasPackagedProject(dir / "bad"));
  // Saving from a file with no package throws instead of writing anything.
  EXPECT_THROW(SavePackagedProject(dir / "plain", dir / "x"), ArchiveError);
}

// Only the bare engine has no project. A lowercase config.kib beside the program counts, and so
// does an attached package, found without unpacking it.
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

TEST(PackagedProject, UnpackDirectoryTakesTheFirstNumberWhoseLockIsFree) {
  TempDir dir;
  // Points the temporary directory at dir for this scope. GetTempDirectory returns it with a
  // trailing slash.
  const ScopedTmpdir tmpdir(dir.path());
  EXPECT_EQ(GetTempDirectory(), dir.path() + "/");
  const std::string base = UnpackBaseDirectory();
  ASSERT_EQ(base, test::UnpackBase(dir.path()) + "/");
  struct stat info {};
  ASSERT_EQ(::stat(base.c_str(), &info), 0);
  // The base is private to its owner: mode 0700, no group or other bits.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Both claims stay held while the test runs, so the second cannot take number 1 and gets 2.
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
  // The tree goes before its lock is released, as a finished instance leaves it, which frees
  // number 1 for the next claim.
  DeleteDirectoryTree(first.directory);
  first.lock.Release();

  // The listing checks that this claim cleared every unheld SKTemp leftover (3, 7 and the lone 9
  // lock) but kept held 2 and the foreign other.txt.
  ClaimedUnpackDirectory third = ClaimUnpackDirectory();
  EXPECT_EQ(third.directory, base + "SKTemp1");  // a gap is filled
  EXPECT_EQ(test::ListDirectory(base),
            (std::vector<std::string>{"SKTemp1", "SKTemp1.lock", "SKTemp2", "SKTemp2.lock", "other.txt"}));

  // With the temporary directory missing and no runtime directory, no base can be made anywhere,
  // and the claim throws.
  const ScopedTmpdir missing(dir / "no/such/dir");
  const ScopedEnvironment no_runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_THROW(ClaimUnpackDirectory(), ArchiveError);
}

// Another local user who takes the name of this user's base (or fills the
// shared temporary directory with SKTemp names) must not stop the browser.
TEST(PackagedProject, ASquattedBaseFallsBackToADirectoryNobodyElseCanTake) {
  // squat occupies the base name before the claim. runtime_dir chooses whether XDG_RUNTIME_DIR is
  // set for it.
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
    // Fills the shared temporary directory with SKTemp1 to SKTemp50 as world-readable folders.
    // Results are ignored, as they are only obstacles.
    for (int n = 1; n <= 50; ++n) ::mkdir((tmp + "/SKTemp" + std::to_string(n)).c_str(), 0755);
    c.squat(test::UnpackBase(tmp), dir);
    const std::string runtime = dir / "run";
    ::mkdir(runtime.c_str(), 0700);
    const ScopedTmpdir tmpdir(tmp);
    // std::nullopt unsets the variable for this scope.
    const ScopedEnvironment xdg("XDG_RUNTIME_DIR", c.runtime_dir ? std::optional<std::string>(runtime) : std::nullopt);

    ClaimedUnpackDirectory claimed = ClaimUnpackDirectory();
    // With a runtime directory the claim goes there under kibrowser/. Without one it goes to a
    // sibling of the squatted base whose name adds "-" and more.
    if (c.runtime_dir) {
      EXPECT_EQ(claimed.directory, runtime + "/kibrowser/SKTemp1");
    } else {
      EXPECT_TRUE(claimed.directory.starts_with(test::UnpackBase(tmp) + "-")) << claimed.directory;
    }
    struct stat info {};
    // The base is the claimed directory's parent, cut at the last slash. lstat does not follow
    // links, so a link to someone else's folder would fail S_ISDIR.
    const std::string base = claimed.directory.substr(0, claimed.directory.rfind('/'));
    ASSERT_EQ(::lstat(base.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    // dir/theirs exists only in the link cases, and there it must still hold just keep.txt. In the
    // file cases both sides are empty.
    EXPECT_EQ(test::ListDirectory(dir / "theirs"), test::Exists(dir / "theirs") ? std::vector<std::string>{"keep.txt"}
                                                                                : std::vector<std::string>{});
  }
}

// Without a runtime directory, every start used to make a fallback base of
// its own and leave it behind: later starts use the one there is and remove
// the empty ones that earlier starts left, never one a running instance uses.
TEST(PackagedProject, FallbackBasesAreUsedAgainAndLeftoversRemoved) {
  TempDir dir;
  const std::string tmp = dir / "tmp";
  std::filesystem::create_directories(tmp);
  // A file at the base name forces every claim below onto a fallback base.
  test::WriteFile(test::UnpackBase(tmp), "squatter");
  const ScopedTmpdir tmpdir(tmp);
  const ScopedEnvironment xdg("XDG_RUNTIME_DIR", std::nullopt);
  // Fallbacks are named after the base plus "-", so prefix picks them out of tmp's listing.
  const std::string prefix = std::filesystem::path(test::UnpackBase(tmp)).filename().string() + "-";
  const auto fallbacks = [&] {
    std::vector<std::string> names;
    for (const std::string& name : test::ListDirectory(tmp)) {
      if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
  };
  // Two leftovers as earlier starts left them, one of them in use.
  for (const char* name : {"-aaaaaa", "-bbbbbb", "-cccccc"}) {
    ASSERT_EQ(::mkdir((test::UnpackBase(tmp) + name).c_str(), 0700), 0);
  }
  // Stands in for a running instance: it holds the lock of cccccc/SKTemp1 and has its directory.
  ClaimedUnpackDirectory running;
  running.directory = test::UnpackBase(tmp) + "-cccccc/SKTemp1";
  ASSERT_TRUE(running.lock.Claim(running.directory + ".lock"));
  ::mkdir(running.directory.c_str(), 0700);

  // Three starts in a row each reuse aaaaaa instead of making a new fallback, then delete their
  // tree and release, as a finished start does.
  for (int start = 0; start < 3; ++start) {
    ClaimedUnpackDirectory claimed = ClaimUnpackDirectory();
    EXPECT_TRUE(claimed.directory.starts_with(test::UnpackBase(tmp) + "-aaaaaa/")) << claimed.directory;
    DeleteDirectoryTree(claimed.directory);
    claimed.lock.Release();
  }
  // bbbbbb, empty and unused, was removed. cccccc stays because its lock is held, and so does its
  // directory.
  EXPECT_EQ(fallbacks(), (std::vector<std::string>{prefix + "aaaaaa", prefix + "cccccc"}));
  EXPECT_TRUE(test::Exists(running.directory));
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
  // Read before unpacking so the expected tree can show Data.Kib unchanged beside what came out of
  // it.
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
  // Only what the package holds appears: no Sounds or Additional folder is made when snd.x and
  // Additional.x are absent.
  EXPECT_EQ(test::ListDirectory(dir / "minimal"), (std::vector<std::string>{"Config.KIB", "Data.Kib", "Graphics"}));

  WriteArchive(dir / "nogfx/Data.Kib", {{"Config.KIB", "p"}});
  // A try block rather than EXPECT_THROW, so that the message can be checked as well.
  try {
    UnpackProject(dir / "nogfx/Data.Kib");
    ADD_FAILURE() << "unpacked without gfx.x";
  } catch (const ArchiveError& error) {
    EXPECT_STREQ(error.what(), "Archive file not found");
  }
}

// A packed start in two stages: the project file, the icon and the files it
// names (and those the pages among them name) first; the rest afterwards,
// each file announced when it is complete. In the end the tree is what a
// whole unpack gives, whether the inner archives are stored or deflated.
TEST(PackagedProject, TheWindowsFilesComeFirstAndTheRestLater) {
  // CRLF lines, backslashes, Skin.BMP against the archive's skin.bmp, and %20 in the start page's
  // name. The first stage below still finds these files, so names match without regard to case and
  // with %20 read as a space.
  const std::string config =
      "Object=MainDialog\r\nBitmap=Graphics\\Skin.BMP\r\nStartSound=Sounds\\start.wav\r\nend\r\n"
      "Object=Web\r\nStartpage=<_currentdir_>\\Additional\\Pages\\Start%20Page.htm\r\nend\r\n";
  // The start page names look.css and ../img/Logo.GIF, so both join the first stage while
  // unused.gif waits.
  const std::string page = "<link rel=\"stylesheet\" href=\"look.css\"><img src='../img/Logo.GIF'>";
  // The same package is built with inner archives stored and then deflated. The stages must come
  // out the same.
  for (const ArchiveWriter::Body body : {ArchiveWriter::Body::Store, ArchiveWriter::Body::ByLevel}) {
    SCOPED_TRACE(body == ArchiveWriter::Body::Store ? "stored" : "deflated");
    TempDir dir;
    WriteArchive(dir / "gfx.x", {{"skin.bmp", "BM skin"}, {"other.bmp", "BM other"}});
    WriteArchive(dir / "snd.x", {{"start.wav", "RIFF start"}, {"click.wav", "RIFF click"}});
    WriteArchive(dir / "help.x", {{"index.htm", "help"}});
    {
      ArchiveWriter additional(dir / "Additional.x");
      additional.AddData("Start Page.htm", "Pages/", page);
      additional.AddData("look.css", "Pages/", "body {}");
      additional.AddData("logo.gif", "img/", "GIF logo");
      additional.AddData("unused.gif", "img/", "GIF unused");
      // 1 MiB that nothing names, so it is left for the second stage.
      additional.AddData("big.bin", "extra/", std::string(1 << 20, 'z'));
      // A nested archive inside Additional.x. It appears as the folder Additional/help in
      // rest.folders(), not as a file.
      additional.AddData("help.x", "", test::ReadFile(dir / "help.x"), body);
      additional.Finish();
    }
    ArchiveWriter outer(dir / "package.arc");
    outer.AddData("Config.KIB", "", config);
    outer.AddData("kibrowser-icon.png", "", "PNG");
    outer.AddData("readme.txt", "", "not named");
    for (const char* inner : {"gfx.x", "snd.x", "Additional.x"}) {
      outer.AddData(inner, "", test::ReadFile(dir / inner), body);
    }
    outer.Finish();
    test::WriteFile(dir / "engine", "an engine");
    test::AttachPackage(dir / "engine", dir / "package.arc", dir / "browser");

    DeferredUnpack rest = UnpackPackagedProjectFirst(dir / "browser", dir / "staged");
    std::vector<std::string> first;
    for (const auto& [file, bytes] : test::ReadTree(dir / "staged")) {
      if (!file.ends_with(".x")) first.push_back(file);  // deflated inner archives wait on disk
    }
    // ReadTree returns a sorted map, so this list is in path order: the project file, the icon,
    // skin.bmp (Bitmap), start.wav (StartSound), the start page and the two files the page names.
    EXPECT_EQ(first, (std::vector<std::string>{"Additional/Pages/Start Page.htm", "Additional/Pages/look.css",
                                               "Additional/img/logo.gif", "Config.KIB", "Graphics/skin.bmp",
                                               "Sounds/start.wav", "kibrowser-icon.png"}));
    // Sorted before comparing, since the order of files() is not relied on. readme.txt is named by
    // nothing, so it waits too.
    std::vector<std::string> files = rest.files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Additional/extra/big.bin", "Additional/img/unused.gif",
                                               "Graphics/other.bmp", "Sounds/click.wav", "readme.txt"}));
    EXPECT_EQ(rest.folders(), std::vector<std::string>{"Additional/help"});

    std::vector<std::string> written;
    // A null stop flag means nothing can stop the run. Each announced path is full, so the
    // dir/staged/ prefix is cut off. help/index.htm appears because the nested archive is unpacked
    // in this stage.
    rest.Run(nullptr, [&](const std::string& file) {
      // A deflated nested archive is written too, to be unpacked and deleted.
      if (!file.ends_with(".x")) written.push_back(file.substr((dir / "staged/").size()));
    });
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Additional/extra/big.bin", "Additional/help/index.htm",
                                                 "Additional/img/unused.gif", "Graphics/other.bmp",
                                                 "Sounds/click.wav", "readme.txt"}));
    // After both stages the staged tree must equal a one-step unpack of the same file, in both
    // body modes.
    UnpackPackagedProject(dir / "browser", dir / "whole");
    EXPECT_EQ(test::ReadTree(dir / "staged"), test::ReadTree(dir / "whole"));

    // Stopped before it begins, the rest writes nothing.
    DeferredUnpack stopped = UnpackPackagedProjectFirst(dir / "browser", dir / "stopped");
    // The flag is already set, so Run throws at once, and files of the second stage such as
    // other.bmp and big.bin never appear.
    const std::atomic<bool> stop{true};
    try {
      stopped.Run(&stop, {});
      ADD_FAILURE() << "not stopped";
    } catch (const ArchiveError& error) {
      EXPECT_STREQ(error.what(), "Unpacking stopped");
    }
    EXPECT_FALSE(test::Exists(dir / "stopped/Graphics/other.bmp"));
    EXPECT_FALSE(test::Exists(dir / "stopped/Additional/extra/big.bin"));
  }
}

// A large package is checked whole before the first stage writes anything:
// damage deep inside it stops the start with nothing of it on disk.
TEST(PackagedProject, DamageInALargePackageStopsTheStartBeforeAnythingIsWritten) {
  TempDir dir;
  // 9 << 20 is 9437184 bytes. Each byte is the top byte of a linear congruential step, so the data
  // is the same on every run and hardly compresses.
  std::string noise(9 << 20, '\0');  // incompressible, and more than a first look checks
  std::uint32_t state = 1;
  for (char& c : noise) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  WriteArchive(dir / "gfx.x", {{"skin.bmp", "BM"}});
  {
    ArchiveWriter additional(dir / "Additional.x");
    // Stored, not deflated, so the noise lies verbatim inside package.arc and can be found there
    // by its first 64 bytes.
    additional.AddData("noise.bin", "", noise, ArchiveWriter::Body::Store);
    additional.Finish();
  }
  ArchiveWriter outer(dir / "package.arc");
  outer.AddData("Config.KIB", "", "Bitmap=Graphics\\skin.bmp");
  for (const char* inner : {"gfx.x", "Additional.x"}) {
    outer.AddData(inner, "", test::ReadFile(dir / inner), ArchiveWriter::Body::Store);
  }
  outer.Finish();
  std::string package = test::ReadFile(dir / "package.arc");
  package[package.find(noise.substr(0, 64)) + (4 << 20)] ^= 0x55;
  test::WriteFile(dir / "package.arc", package);
  test::WriteFile(dir / "engine", "an engine");
  test::AttachPackage(dir / "engine", dir / "package.arc", dir / "browser");

  try {
    UnpackPackagedProjectFirst(dir / "browser", dir / "staged");
    ADD_FAILURE() << "damage not found";
  } catch (const ArchiveError& error) {
    EXPECT_STREQ(error.what(), "The archive file appears to be corrupted");
  }
  // Not even the staged folder may exist, which shows the check ran before any write.
  EXPECT_FALSE(test::Exists(dir / "staged"));
}

// The browser's own start: a file of Additional.x that would land outside
// the unpack folder stops it before the project file or the skin is written.
TEST(PackagedProject, APathOutOfTheFolderStopsTheStartBeforeAnythingIsWritten) {
  TempDir dir;
  WriteArchive(dir / "gfx.x", {{"skin.bmp", "BM"}});
  // Additional.x holds help.x, which holds the file that climbs out.
  test::RawArchive help;
  // The folder prefix "..\..\" climbs two levels from Additional/help, out of the unpack folder. A
  // raw archive is used so the path goes in as written.
  test::AddBody(help, "evil.txt", "..\\..\\", "escaped");
  {
    ArchiveWriter additional(dir / "Additional.x");
    additional.AddData("fine.txt", "", "fine");
    additional.AddData("help.x", "", test::BuildArchive(help), ArchiveWriter::Body::Store);
    additional.Finish();
  }
  ArchiveWriter outer(dir / "package.arc");
  outer.AddData("Config.KIB", "", "Bitmap=Graphics\\skin.bmp");
  outer.AddData("gfx.x", "", test::ReadFile(dir / "gfx.x"), ArchiveWriter::Body::Store);
  outer.AddData("Additional.x", "", test::ReadFile(dir / "Additional.x"));
  outer.Finish();
  test::WriteFile(dir / "engine", "an engine");
  test::AttachPackage(dir / "engine", dir / "package.arc", dir / "browser");
  try {
    UnpackPackagedProjectFirst(dir / "browser", dir / "staged");
    ADD_FAILURE() << "the path was not refused";
  } catch (const ArchiveError& error) {
    // The message quotes the path as stored, backslashes included, so only its start is checked.
    EXPECT_TRUE(std::string_view(error.what()).starts_with("Unable to create destination path: \"..\\..\\evil.txt\""))
        << error.what();
  }
  EXPECT_FALSE(test::Exists(dir / "staged"));
}

TEST(PackagedProject, NamesAreTheWordsThatMayBeFiles) {
  // Only words with a dot come out, taken after the last slash or backslash, lowercased and split
  // at commas and spaces. That is why both "click one.wav" and "one.wav" appear. A %20 name
  // appears both decoded and as written. The expected list is in sorted order.
  EXPECT_EQ(FileNamesIn("Bitmap=Graphics\\Skin.BMP\nHook=<_Pages_>/a.htm,b.htm\n"
                        "<img src=\"../My%20Logo.gif\" alt='x'> Sound=Sounds\\click one.wav\nName=Main"),
            (std::vector<std::string>{"a.htm", "b.htm", "click one.wav", "my logo.gif", "my%20logo.gif", "one.wav",
                                      "skin.bmp"}));
}

TEST(PackagedProject, ArchivesThatContainThemselvesStop) {
  // Nesting deeper than any project needs is refused instead of recursing on.
  TempDir dir;
  std::string inner = "leaf";
  WriteArchive(dir / "level.x", {{"leaf.txt", "leaf"}});
  // The first level.x holds leaf.txt, and each of the 20 passes wraps the previous one, so
  // leaf.txt ends up 21 archives deep.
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
  // The link must be removed as a link, with outside/keep.txt left untouched.
  std::filesystem::create_directory_symlink(dir / "outside", dir / "tree/link");
  DeleteDirectoryTree(dir / "tree");
  EXPECT_FALSE(test::Exists(dir / "tree"));
  EXPECT_EQ(test::ReadFile(dir / "outside/keep.txt"), "keep");
  DeleteDirectoryTree(dir / "tree");  // gone already: nothing happens
}

}  // namespace
}  // namespace kib
