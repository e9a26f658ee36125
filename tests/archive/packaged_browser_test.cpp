// The demo project packed into a copy of kibrowser: the single file checks
// its own project from its unpack directory and leaves nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "archive_test_support.h"

namespace kib {
namespace {

// The report without the lines that name where the project lies, and with
// the data directory replaced wherever it stands (start pages, addresses).
std::string WithoutLocation(const std::string& json) {
  static const std::regex data_dir_field(R"re("data_dir":"([^"]*)")re");
  std::string text = json;
  std::smatch match;
  if (std::regex_search(json, match, data_dir_field) && match[1].length() > 0) {
    const std::string data_dir = match[1];
    for (std::size_t at = text.find(data_dir); at != std::string::npos;
         at = text.find(data_dir, at + 10)) {
      text.replace(at, data_dir.size(), "<data_dir>");
    }
  }
  static const std::regex location(R"re("(project|data_dir)":"[^"]*",?)re");
  return std::regex_replace(text, location, "");
}

TEST(PackagedBrowser, ChecksItsOwnPackageFromTheUnpackDirectory) {
  test::TempDir dir;
  test::TempDir tmp;
  const std::string browser = dir / "demo-browser";
  const auto packed = test::Run({KIB_KIBPACK, KIB_DEMO_PROJECT, "-o", browser, "--engine", KIB_BROWSER});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;

  const auto own = test::Run({browser, "--check", "--json"}, tmp.path());
  ASSERT_EQ(own.exit_code, 0) << own.err;
  EXPECT_NE(own.out.find("\"data_dir\":\"" + test::UnpackBase(tmp.path()) + "/SKTemp1/\""), std::string::npos) << own.out;
  const auto direct = test::Run({KIB_BROWSER, "--check", KIB_DEMO_PROJECT, "--json"});
  ASSERT_EQ(direct.exit_code, 0) << direct.err;
  EXPECT_EQ(WithoutLocation(own.out), WithoutLocation(direct.out));
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());

  // A directory named on the command line still wins over the package.
  const auto named = test::Run({browser, "--check", KIB_DEMO_PROJECT}, tmp.path());
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

TEST(PackagedBrowser, ABrokenPackageFailsTheCheckAndLeavesNothing) {
  test::TempDir dir;
  test::TempDir tmp;
  test::WriteFile(dir / "project/Config.KIB", "no graphics folder in this package\n");
  const std::string browser = dir / "broken-browser";
  const auto packed = test::Run({KIB_KIBPACK, dir / "project", "-o", browser, "--engine", KIB_BROWSER, "--quiet"});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  // Cut the package's last byte before the footer: the archive's CRC no longer matches.
  std::string bytes = test::ReadFile(browser);
  bytes[bytes.size() - 32 - 37] ^= 0x55;
  test::WriteFile(browser, bytes);
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  const auto result = test::Run({browser, "--check"}, tmp.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("The archive file appears to be corrupted"), std::string::npos) << result.err;
  EXPECT_TRUE(test::Leftovers(tmp.path()).empty());
}

}  // namespace
}  // namespace kib
