// Whole processes that carry a package: where they unpack, that they run
// from there, and that the directory goes however they end.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <unistd.h>

#include "archive/archive_writer.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

// A copy of the probe program carrying a package made of `outer` entries.
std::string PackagedProbe(const TempDir& dir, const std::map<std::string, std::string>& outer) {
  {
    ArchiveWriter gfx(dir / "gfx.x");
    gfx.AddData("skin.bmp", "", "BM");
    gfx.Finish();
  }
  ArchiveWriter writer(dir / "package.arc");
  for (const auto& [name, bytes] : outer) {
    writer.AddData(name, "", bytes == "<gfx>" ? test::ReadFile(dir / "gfx.x") : bytes);
  }
  writer.Finish();
  const std::string probe = dir / "browser";
  test::AttachPackage(KIB_UNPACK_PROBE, dir / "package.arc", probe);
  return probe;
}

TEST(UnpackProcess, WithoutAPackageTheExecutableDirectoryIsUsedAndNothingIsCreated) {
  TempDir tmp;
  const test::ProcessResult result = test::Run({KIB_UNPACK_PROBE}, tmp.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string probe_dir = std::filesystem::path(KIB_UNPACK_PROBE).parent_path().string() + "/";
  EXPECT_EQ(result.out, probe_dir + "\n\n");
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

TEST(UnpackProcess, TwoInstancesUnpackApartAndEachRemovesOnlyItsOwn) {
  TempDir dir;
  TempDir tmp;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}, {"gfx.x", "<gfx>"}});
  test::Child first({probe, "wait"}, tmp.path());
  test::Child second({probe, "wait"}, tmp.path());
  const std::string first_data = first.ReadLine();
  const std::string first_unpack = first.ReadLine();
  const std::string second_data = second.ReadLine();
  const std::string second_unpack = second.ReadLine();
  EXPECT_NE(first_unpack, second_unpack);
  EXPECT_EQ(first_data, first_unpack + "/");
  EXPECT_EQ(test::ListDirectory(test::UnpackBase(tmp.path())),
            (std::vector<std::string>{"SKTemp1", "SKTemp1.lock", "SKTemp2", "SKTemp2.lock"}));
  for (const std::string& unpack : {first_unpack, second_unpack}) {
    EXPECT_EQ(test::ReadFile(unpack + "/Config.KIB"), "project");
    EXPECT_EQ(test::ReadFile(unpack + "/Graphics/skin.bmp"), "BM");
    EXPECT_FALSE(test::Exists(unpack + "/gfx.x"));
  }

  first.CloseInput();
  EXPECT_EQ(first.Wait().exit_code, 0);
  EXPECT_FALSE(test::Exists(first_unpack));
  EXPECT_TRUE(test::Exists(second_unpack + "/Config.KIB"));
  second.CloseInput();
  EXPECT_EQ(second.Wait().exit_code, 0);
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

TEST(UnpackProcess, SignalsRemoveTheDirectoryAndStillEndTheProcess) {
  TempDir dir;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}, {"gfx.x", "<gfx>"}});
  // SIGQUIT and SIGABRT dump core by default: not here.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    TempDir tmp;
    test::Child child({probe, "wait"}, tmp.path());
    child.ReadLine();
    const std::string unpack = child.ReadLine();
    ASSERT_TRUE(test::Exists(unpack + "/Config.KIB"));
    child.Signal(signal_number);
    const test::ProcessResult result = child.Wait();
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
  }
  // So while the first stage is unpacked on a thread of its own, before the
  // program has awaited it.
  TempDir tmp;
  test::Child child({probe, "early", "wait"}, tmp.path());
  ASSERT_FALSE(child.ReadLine().empty());
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait().signal, SIGTERM);
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

// A start that gives up before it awaits the first stage (its window module
// does not load) leaves nothing behind.
TEST(UnpackProcess, AnUnpackGivenUpBeforeItsFirstStageIsAwaitedLeavesNothing) {
  TempDir dir;
  TempDir tmp;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "Bitmap=skin.bmp"}, {"gfx.x", "<gfx>"}});
  const test::ProcessResult result = test::Run({probe, "early"}, tmp.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out, "\n");
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

// SIGKILL cannot be handled: the project stays, but its lock dies with the
// process, and the next start removes what the killed ones left while a
// running instance keeps its own: a start that unpacks everything first as
// it claims its directory, the windowed browser's once its first files are
// unpacked (it claims a name nothing was left under meanwhile).
TEST(UnpackProcess, AStartRemovesWhatKilledInstancesLeftAndNothingOfRunningOnes) {
  for (const char* mode : {"whole", "staged"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    TempDir tmp;
    const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}, {"gfx.x", "<gfx>"}});
    test::Child running({probe, "wait"}, tmp.path());
    running.ReadLine();
    const std::string running_unpack = running.ReadLine();
    std::vector<std::string> killed;
    for (int i = 0; i < 3; ++i) {
      test::Child child({probe, "wait"}, tmp.path());
      child.ReadLine();
      killed.push_back(child.ReadLine());
      child.Signal(SIGKILL);
      EXPECT_EQ(child.Wait().signal, SIGKILL);
    }
    for (const std::string& unpack : killed) ASSERT_TRUE(test::Exists(unpack + "/Config.KIB")) << unpack;

    const test::ProcessResult next = test::Run({probe, mode}, tmp.path());
    ASSERT_EQ(next.exit_code, 0) << next.err;
    for (const std::string& unpack : killed) EXPECT_FALSE(test::Exists(unpack)) << unpack;
    EXPECT_EQ(test::ReadFile(running_unpack + "/Config.KIB"), "project");
    EXPECT_EQ(test::Leftovers(tmp.path()),
              (std::vector<std::string>{"kibrowser-" + std::to_string(::geteuid()) + "/SKTemp1",
                                        "kibrowser-" + std::to_string(::geteuid()) + "/SKTemp1.lock"}));
    running.CloseInput();
    EXPECT_EQ(running.Wait().exit_code, 0);
    EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
  }
}

// While it runs, the unpack directory holds the project's files and nothing
// more: no copy of the package, no inner archive, whether the inner archives
// are stored in the package (as the packer writes them, read where they lie)
// or deflated (extracted, unpacked and deleted).
TEST(UnpackProcess, ARunningInstanceHoldsTheProjectOnceAndNoCopyOfThePackage) {
  const std::string text(200, 'k');  // compressible: deflated archives really are
  const std::map<std::string, std::string> project = {
      {"Config.KIB", "project"},     {"Graphics/skin.bmp", "BM" + text},  {"Sounds/click.wav", "RIFF" + text},
      {"Additional/page.htm", text}, {"Additional/img/a.gif", "GIF89a"}, {"Additional/help/index.htm", "help"}};
  for (const ArchiveWriter::Body body : {ArchiveWriter::Body::Store, ArchiveWriter::Body::ByLevel}) {
    SCOPED_TRACE(body == ArchiveWriter::Body::Store ? "stored" : "deflated");
    TempDir dir;
    TempDir tmp;
    const ArchiveWriter::Options plain{TFileCompressionLevel::fcNone, false, true};
    const auto write = [&](const std::string& name, auto add) {
      ArchiveWriter writer(dir / name, plain);
      add(writer);
      writer.Finish();
    };
    write("gfx.x", [&](ArchiveWriter& w) { w.AddData("skin.bmp", "", project.at("Graphics/skin.bmp")); });
    write("snd.x", [&](ArchiveWriter& w) { w.AddData("click.wav", "", project.at("Sounds/click.wav")); });
    write("help.x", [&](ArchiveWriter& w) { w.AddData("index.htm", "", "help"); });
    write("Additional.x", [&](ArchiveWriter& w) {
      w.AddData("page.htm", "", text);
      w.AddData("a.gif", "img/", "GIF89a");
      w.AddData("help.x", "", test::ReadFile(dir / "help.x"), body);
    });
    ArchiveWriter outer(dir / "package.arc");
    outer.AddData("Config.KIB", "", "project");
    for (const char* inner : {"gfx.x", "snd.x", "Additional.x"}) {
      outer.AddData(inner, "", test::ReadFile(dir / inner), body);
    }
    outer.Finish();
    const std::string probe = dir / "browser";
    test::AttachPackage(KIB_UNPACK_PROBE, dir / "package.arc", probe);

    test::Child child({probe, "wait"}, tmp.path());
    child.ReadLine();
    const std::string unpack = child.ReadLine();
    EXPECT_EQ(test::ReadTree(unpack), project);
    child.CloseInput();
    EXPECT_EQ(child.Wait().exit_code, 0);
    EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
  }
}

// A packed start in two stages: a signal or the end of the program while the
// rest is still being written stops the writing and removes the directory;
// left alone, the rest arrives in full.
TEST(UnpackProcess, TheSecondStageOfAnUnpackEndsWithTheProgram) {
  TempDir dir;
  {
    // Zeros deflate to almost nothing: a small package that takes a while to write.
    ArchiveWriter gfx(dir / "gfx.x");
    gfx.AddData("skin.bmp", "", "BM");
    gfx.Finish();
    ArchiveWriter additional(dir / "Additional.x");
    for (int i = 0; i < 64; ++i) {
      additional.AddData("zero" + std::to_string(i) + ".bin", "", std::string(2 << 20, '\0'));
    }
    additional.Finish();
    ArchiveWriter outer(dir / "package.arc");
    outer.AddData("Config.KIB", "", "Bitmap=Graphics\\skin.bmp");
    outer.AddData("gfx.x", "", test::ReadFile(dir / "gfx.x"), ArchiveWriter::Body::Store);
    outer.AddData("Additional.x", "", test::ReadFile(dir / "Additional.x"), ArchiveWriter::Body::Store);
    outer.Finish();
  }
  const std::string probe = dir / "browser";
  test::AttachPackage(KIB_UNPACK_PROBE, dir / "package.arc", probe);

  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  for (const int signal_number : {SIGTERM, SIGINT, SIGABRT, 0}) {
    SCOPED_TRACE(signal_number == 0 ? "normal end" : "signal " + std::to_string(signal_number));
    TempDir tmp;
    test::Child child({probe, "wait", "staged"}, tmp.path());
    child.ReadLine();
    const std::string unpack = child.ReadLine();
    EXPECT_EQ(child.ReadLine(), "unpacking");
    EXPECT_TRUE(test::Exists(unpack + "/Config.KIB"));
    EXPECT_TRUE(test::Exists(unpack + "/Graphics/skin.bmp"));
    if (signal_number != 0) {
      child.Signal(signal_number);
      EXPECT_EQ(child.Wait().signal, signal_number);
    } else {
      child.CloseInput();
      EXPECT_EQ(child.Wait().exit_code, 0);
    }
    EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
  }

  TempDir tmp;
  test::Child child({probe, "wait", "staged", "rest"}, tmp.path());
  child.ReadLine();
  const std::string unpack = child.ReadLine();
  child.ReadLine();
  EXPECT_EQ(child.ReadLine(), "ok");
  EXPECT_EQ(test::ListDirectory(unpack + "/Additional").size(), 64u);
  EXPECT_EQ(std::filesystem::file_size(unpack + "/Additional/zero63.bin"), std::uintmax_t{2} << 20);
  child.CloseInput();
  EXPECT_EQ(child.Wait().exit_code, 0);
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

TEST(UnpackProcess, FailedStartRemovesThePartlyFilledDirectory) {
  TempDir dir;
  TempDir tmp;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}});  // no gfx.x
  const test::ProcessResult result = test::Run({probe}, tmp.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Archive file not found\n");
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

}  // namespace
}  // namespace kib
