// The writer's own decisions: what it refuses, when it stores, and archives
// written after other bytes.

#include <gtest/gtest.h>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/zlb_archive.h"
#include "archive_test_support.h"

namespace kib {
namespace {

// The same writer sees every name and then every path, and each call alone must throw
// ArchiveError; the streamed value tells which case failed.
TEST(ArchiveWriter, RefusesNamesAndPathsTheReaderWouldRefuse) {
  test::TempDir dir;
  ArchiveWriter writer(dir / "a.arc");
  for (const std::string& name : std::vector<std::string>{"", "..", "a/b", "a\\b", std::string(256, 'n')}) {
    EXPECT_THROW(writer.AddData(name, "", "x"), ArchiveError) << name;
  }
  for (const std::string& path : std::vector<std::string>{"../up", "/abs", "\\abs", "C:\\x", "a/../..", std::string(256, 'p')}) {
    EXPECT_THROW(writer.AddData("x", path, "x"), ArchiveError) << path;
  }
  // Forward slashes become backslashes and repeated separators collapse, so "img/small//" is
  // stored as "img\\small\\".
  EXPECT_EQ(StoredPathOf("img/small//"), "img\\small\\");
  EXPECT_EQ(StoredPathOf(""), "");
}

TEST(ArchiveWriter, StoresWhatDeflateWouldNotShrink) {
  test::TempDir dir;
  std::string noise;
  std::uint32_t x = 12345;
  // The top byte of each step of a linear congruential generator gives 100000 bytes that deflate
  // cannot shrink, so entry 0 is expected stored; the run of 't' deflates, and entry 2 is stored
  // only because Body::Store asks for it.
  for (int i = 0; i < 100000; ++i) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 24);
  }
  ArchiveWriter writer(dir / "a.arc");
  writer.AddData("noise.bin", "", noise);
  writer.AddData("text.txt", "", std::string(10000, 't'));
  writer.AddData("inner.x", "", std::string(10000, 'i'), ArchiveWriter::Body::Store);
  writer.Finish();
  TZLBArchive archive;
  archive.set_check_crc(true);
  archive.OpenArchive(dir / "a.arc");
  EXPECT_TRUE(archive.GetEntry(0).stored);
  EXPECT_FALSE(archive.GetEntry(1).stored);
  EXPECT_TRUE(archive.GetEntry(2).stored);
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out/noise.bin"), noise);
  EXPECT_EQ(test::ReadFile(dir / "out/inner.x"), std::string(10000, 'i'));
}

TEST(ArchiveWriter, OffsetsCountFromTheArchiveWhenAppended) {
  test::TempDir dir;
  const std::string prefix(777, 'P');
  test::WriteFile(dir / "joined", prefix);
  ArchiveWriter writer(dir / "joined", {}, ArchiveWriter::Target::AppendToFile);
  writer.AddData("a.txt", "", "appended");
  // Finish returns the length of the archive itself, so the joined file must be the 777-byte
  // prefix plus that length, and the cut-out archive opens only if its offsets count from its own
  // start.
  const std::uint64_t length = writer.Finish();
  const std::string joined = test::ReadFile(dir / "joined");
  ASSERT_EQ(joined.size(), prefix.size() + length);
  EXPECT_EQ(joined.substr(0, prefix.size()), prefix);
  test::WriteFile(dir / "alone.arc", joined.substr(prefix.size()));
  TZLBArchive archive;
  archive.OpenArchive(dir / "alone.arc");
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out/a.txt"), "appended");
}

}  // namespace
}  // namespace kib
