// Stored names and paths that would leave the destination are refused before
// anything is written.

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/extract_target.h"
#include "archive/zlb_archive.h"
#include "archive_test_support.h"

namespace kib {
namespace {

TEST(ExtractTarget, RefusesEscapesBeforeWritingAnything) {
  struct Case {
    std::string name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"x", "..\\"},
      {"x", "a\\..\\..\\"},
      {"x", "..\\..\\etc\\"},
      {"x", "a/../../"},
      {"x", "C:\\Windows\\"},
      {"x", "a\\c:\\"},
      {"x", "/etc/"},
      {"x", "\\\\server\\share\\"},
      {"x", std::string("a\0..\\", 5)},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"a/b", ""},
      {"..\\passwd", ""},
      {std::string("a\0b", 3), ""},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "' path '" + c.path + "'");
    test::RawArchive raw;
    test::AddBody(raw, c.name, c.path, "payload");
    test::WriteFile(dir / "a.arc", test::BuildArchive(raw));
    TZLBArchive archive;
    archive.set_extract_with_path(true);
    archive.OpenArchive(dir / "a.arc");
    try {
      archive.ExtractAll(dir / "out/inner");
      ADD_FAILURE() << "extracted";
    } catch (const ArchiveError& error) {
      // The message names the entry and the rule it breaks.
      EXPECT_TRUE(std::string_view(error.what()).starts_with("Unable to create destination path: \""))
          << error.what();
    }
    EXPECT_FALSE(test::Exists(dir / "out"));
    EXPECT_EQ(test::ListDirectory(dir.path()), std::vector<std::string>{"a.arc"});
  }
}

TEST(ExtractTarget, JoinsDestinationAndStoredPath) {
  const ArchiveEntry entry{"name.txt", "sub\\dir\\", 0, 0, 0, false};
  EXPECT_EQ(ResolveExtractTarget("/out/", entry, true).file, "/out/sub/dir/name.txt");
  EXPECT_EQ(ResolveExtractTarget("/out", entry, true).directory, "/out/sub/dir");
  EXPECT_EQ(ResolveExtractTarget("//net/out//", entry, false).file, "/net/out/name.txt");
  // Windows-1252 names become UTF-8 file names.
  const ArchiveEntry latin{"caf\xe9.txt", "", 0, 0, 0, false};
  EXPECT_EQ(ResolveExtractTarget("/out", latin, false).file, "/out/caf\xc3\xa9.txt");
  // Neither the root nor an empty destination is a place to extract into.
  EXPECT_THROW(ResolveExtractTarget("/", entry, false), ArchiveError);
  EXPECT_THROW(ResolveExtractTarget("", entry, true), ArchiveError);
}

}  // namespace
}  // namespace kib
