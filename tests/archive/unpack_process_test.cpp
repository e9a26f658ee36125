// Whole processes that carry a package: where they unpack, that they run
// from there, and that the directory goes however they end.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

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
  EXPECT_TRUE(test::ListDirectory(tmp.path()).empty());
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
  EXPECT_EQ(test::ListDirectory(tmp.path()), (std::vector<std::string>{"SKTemp1", "SKTemp2"}));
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
  EXPECT_TRUE(test::ListDirectory(tmp.path()).empty());
}

TEST(UnpackProcess, SignalsRemoveTheDirectoryAndStillEndTheProcess) {
  TempDir dir;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}, {"gfx.x", "<gfx>"}});
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    TempDir tmp;
    test::Child child({probe, "wait"}, tmp.path());
    child.ReadLine();
    const std::string unpack = child.ReadLine();
    ASSERT_TRUE(test::Exists(unpack + "/Config.KIB"));
    child.Signal(signal_number);
    const test::ProcessResult result = child.Wait();
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_TRUE(test::ListDirectory(tmp.path()).empty());
  }
}

TEST(UnpackProcess, FailedStartRemovesThePartlyFilledDirectory) {
  TempDir dir;
  TempDir tmp;
  const std::string probe = PackagedProbe(dir, {{"Config.KIB", "project"}});  // no gfx.x
  const test::ProcessResult result = test::Run({probe}, tmp.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Archive file not found\n");
  EXPECT_TRUE(test::ListDirectory(tmp.path()).empty());
}

}  // namespace
}  // namespace kib
