// Every failure of the reader, with its message and the state it leaves.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "archive/archive_error.h"
#include "archive/zlb_archive.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

// Only an ArchiveError is caught and turned into its message; any other exception escapes and
// fails the test, and a normal return gives "(no error)".
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ArchiveError& error) {
    return error.what();
  }
  return "(no error)";
}

// Two entries, so tests can damage the second while checking that the first still comes out.
test::RawArchive TwoFiles() {
  test::RawArchive raw;
  test::AddBody(raw, "one.txt", "", "first file");
  test::AddBody(raw, "two.txt", "", "second file");
  return raw;
}

// A missing file leaves the name set and EntryCount answering 0 rather than throwing, and
// ExtractAll then fails on opening that name.
TEST(ArchiveFailures, MissingOrUnopenableFileLeavesTheNameSet) {
  TempDir dir;
  TZLBArchive archive;
  EXPECT_EQ(MessageOf([&] { archive.OpenArchive(dir / "missing.arc"); }), "Archive file not found");
  EXPECT_EQ(archive.archive_file_name(), dir / "missing.arc");
  EXPECT_EQ(archive.EntryCount(), 0);
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll(dir / "out"); }),
            "Unable to open file (" + (dir / "missing.arc") + ")");

  // A FIFO exists but is no archive file that can be opened (and must not block).
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The FIFO must be refused as an unopenable file rather than opened for reading, which would
  // block waiting for a writer.
  EXPECT_EQ(MessageOf([&] { archive.OpenArchive(dir / "fifo"); }), "Unable to open file (" + (dir / "fifo") + ")");
  EXPECT_EQ(archive.EntryCount(), 0);
}

TEST(ArchiveFailures, ExtractReopensTheFileAndFailsWhenItIsGone) {
  TempDir dir;
  test::WriteFile(dir / "a.arc", test::BuildArchive(TwoFiles()));
  TZLBArchive archive;
  archive.OpenArchive(dir / "a.arc");
  std::filesystem::remove(dir / "a.arc");
  // ExtractAll opens the archive again by name, so removing the file after OpenArchive makes
  // extraction fail while the directory read earlier stays, with two entries.
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll(dir / "out"); }), "Unable to open file (" + (dir / "a.arc") + ")");
  EXPECT_EQ(archive.EntryCount(), 2);
}

TEST(ArchiveFailures, CorruptedArchivesCloseTheReader) {
  TempDir dir;
  const std::string good = test::BuildArchive(TwoFiles());
  std::string changed_body = good;
  changed_body[0] ^= 0x20;
  std::string changed_before_trailer = good;
  // The trailer takes the last 36 bytes, so index size - 37 is the byte just before it; flipping
  // it must still be reported as corruption.
  changed_before_trailer[good.size() - 37] ^= 1;
  test::RawArchive wrong_crc = TwoFiles();
  wrong_crc.wrong_crc = true;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"changed body byte", changed_body},
      {"changed last byte before the trailer", changed_before_trailer},
      {"wrong trailer CRC", test::BuildArchive(wrong_crc)},
      {"shorter than a trailer", good.substr(good.size() - 20)},
      {"empty file", ""},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    test::WriteFile(dir / "bad.arc", bytes);
    TZLBArchive archive;
    EXPECT_EQ(MessageOf([&] { archive.OpenArchive(dir / "bad.arc"); }), "The archive file appears to be corrupted");
    // Unlike a missing file, a corrupt one closes the reader fully: name cleared, trailer back to
    // its default value and EntryCount throwing.
    EXPECT_EQ(archive.archive_file_name(), "");
    EXPECT_EQ(archive.trailer(), ArchiveTrailer{});
    EXPECT_EQ(MessageOf([&] { archive.EntryCount(); }), "No archive is currently open");
  }
  // The unread bytes of the trailer are outside the CRC.
  std::string changed_unread = good;
  // The last byte is changed here, and the archive must still open.
  changed_unread[good.size() - 1] ^= 1;
  test::WriteFile(dir / "ok.arc", changed_unread);
  TZLBArchive archive;
  EXPECT_TRUE(archive.OpenArchive(dir / "ok.arc"));
}

TEST(ArchiveFailures, UnreadableDirectoriesCloseTheReader) {
  TempDir dir;
  std::vector<std::pair<std::string, test::RawArchive>> cases;
  {
    test::RawArchive raw = TwoFiles();
    // The raw directory holds two entries, so reading a third runs off its end.
    raw.count = 3;  // one entry more than the raw directory holds
    cases.emplace_back("raw directory shorter than the count", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    // 0x7fffffff is 2147483647 entries, far more than the few bytes after the bodies.
    raw.count = 0x7fffffff;  // would be a directory far larger than the file
    cases.emplace_back("huge count, raw", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    raw.deflate_directory = true;
    // At 532 bytes an entry, 4000000 entries make 2128000000 bytes, under 2 GiB (2147483648).
    raw.count = 4000000;  // fits the 2 GiB limit, but not the limit on entries
    cases.emplace_back("huge count, deflated", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    raw.deflate_directory = true;
    // 5000000 * 532 is 2660000000, above 2147483647.
    raw.count = 5000000;  // count * 532 beyond the largest signed 32-bit integer
    cases.emplace_back("count beyond 32 bits, deflated", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    raw.deflate_directory = true;
    raw.count = 3;
    cases.emplace_back("deflated directory yields too few bytes", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    raw.deflate_directory = true;
    raw.directory_override = "this is no zlib stream at all";
    cases.emplace_back("deflated directory is garbage", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    // 1 << 30 is 1073741824, well past the end of this small archive.
    raw.directory_offset = 1 << 30;
    cases.emplace_back("directory offset beyond the file", raw);
  }
  {
    test::RawArchive raw = TwoFiles();
    // One entry's size before the start of the file.
    raw.directory_offset = -532;
    cases.emplace_back("negative directory offset", raw);
  }
  for (const auto& [label, raw] : cases) {
    SCOPED_TRACE(label);
    test::WriteFile(dir / "bad.arc", test::BuildArchive(raw));
    TZLBArchive archive;
    // Some say more after this (the limit a count exceeds).
    EXPECT_TRUE(MessageOf([&] { archive.OpenArchive(dir / "bad.arc"); }).starts_with("Unable to read archive file list"));
    EXPECT_EQ(archive.archive_file_name(), "");
    EXPECT_EQ(MessageOf([&] { archive.EntryCount(); }), "No archive is currently open");
  }
  // A count of 0 or below is no directory at all.
  test::RawArchive negative = TwoFiles();
  // A negative count opens without error as an archive with no entries.
  negative.count = -5;
  test::WriteFile(dir / "negative.arc", test::BuildArchive(negative));
  TZLBArchive archive;
  ASSERT_TRUE(archive.OpenArchive(dir / "negative.arc"));
  EXPECT_EQ(archive.EntryCount(), 0);
}

TEST(ArchiveFailures, NothingOpenAndBadIndexes) {
  TempDir dir;
  TZLBArchive archive;
  EXPECT_EQ(MessageOf([&] { archive.EntryCount(); }), "No archive is currently open");
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll(dir.path()); }), "No archive is currently open");
  // CloseArchive on a closed reader neither throws nor changes anything.
  archive.CloseArchive();  // harmless when closed

  test::WriteFile(dir / "a.arc", test::BuildArchive(TwoFiles()));
  archive.OpenArchive(dir / "a.arc");
  // -1 is below the range, 2 is one past the last valid index of the two entries, and 1000 is far
  // beyond it.
  for (const int index : {-1, 2, 1000}) {
    EXPECT_EQ(MessageOf([&] { archive.GetEntry(index); }), "Index out of bounds") << index;
  }
  EXPECT_EQ(archive.GetEntry(1).name, "two.txt");
  archive.CloseArchive();
  EXPECT_EQ(MessageOf([&] { archive.EntryCount(); }), "No archive is currently open");
}

TEST(ArchiveFailures, DestinationThatCannotBeCreatedStopsExtraction) {
  TempDir dir;
  test::WriteFile(dir / "a.arc", test::BuildArchive(TwoFiles()));
  test::WriteFile(dir / "blocker", "a file where a directory should be");
  TZLBArchive archive;
  archive.OpenArchive(dir / "a.arc");
  // A regular file named blocker stands where a directory must be made, so creating the
  // destination fails and the archive stays open.
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll(dir / "blocker/out"); }), "Unable to create destination path");
  EXPECT_EQ(archive.EntryCount(), 2);  // still open
}

TEST(ArchiveFailures, CorruptBodiesNameTheirEntryAndKeepEarlierFiles) {
  TempDir dir;
  struct Case {
    std::string label;
    std::function<void(test::RawEntry&, std::string& bodies)> damage;
  };
  const std::vector<Case> cases = {
      {"deflated stream yields fewer bytes", [](test::RawEntry& e, std::string&) { e.size += 100; }},
      {"deflated stream is garbage",
       [](test::RawEntry& e, std::string& bodies) { bodies.replace(static_cast<std::size_t>(e.offset), 4, "junk"); }},
      {"body offset beyond the file", [](test::RawEntry& e, std::string&) { e.offset = 1 << 28; }},
      {"negative body offset", [](test::RawEntry& e, std::string&) { e.offset = -10; }},
      {"negative size", [](test::RawEntry& e, std::string&) { e.size = -1; }},
      {"stored body runs past the end of the file",
       [](test::RawEntry& e, std::string&) {
         // Marked as stored with a size of 1 << 20 (1048576 bytes), the body claims far more bytes
         // than the file has left.
         e.stored = 1;
         e.size = 1 << 20;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::RawArchive raw = TwoFiles();
    // Only the second entry is damaged, so each case expects "File (1)" in the message and one.txt
    // already extracted.
    c.damage(raw.entries[1], raw.bodies);
    test::WriteFile(dir / "bad.arc", test::BuildArchive(raw));
    TZLBArchive archive;
    archive.OpenArchive(dir / "bad.arc");
    // Each case extracts into its own directory, numbered by its place in cases, so one.txt left
    // by an earlier case cannot satisfy a later check.
    const std::string out = dir / ("out-" + std::to_string(&c - cases.data()));
    EXPECT_EQ(MessageOf([&] { archive.ExtractAll(out); }), "File (1) is corrupt");
    EXPECT_EQ(test::ReadFile(out + "/one.txt"), "first file");
    EXPECT_EQ(archive.EntryCount(), 2);
  }
}

TEST(ArchiveFailures, CrcMismatchIsCorruptOnlyWhenChecked) {
  TempDir dir;
  test::RawArchive raw = TwoFiles();
  // Flipping the top bit of the first entry's CRC leaves its body intact.
  raw.entries[0].crc ^= 0x80000000u;
  test::WriteFile(dir / "a.arc", test::BuildArchive(raw));
  TZLBArchive archive;
  archive.OpenArchive(dir / "a.arc");
  archive.set_check_crc(true);
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll(dir / "checked"); }), "File (0) is corrupt");
  // The file whose CRC failed is still written out, and extraction stops before the second entry.
  EXPECT_EQ(test::ReadFile(dir / "checked/one.txt"), "first file");  // the bad file stays
  EXPECT_FALSE(test::Exists(dir / "checked/two.txt"));
  archive.set_check_crc(false);
  // With checking off, the same archive extracts in full.
  archive.ExtractAll(dir / "unchecked");
  EXPECT_EQ(test::ReadFile(dir / "unchecked/two.txt"), "second file");
}

TEST(ArchiveFailures, AFullDiskIsReportedAsSuchNotAsACorruptFile) {
  // /dev/full accepts the open and fails every write with "no space".
  if (!test::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  test::RawArchive raw;
  // An entry named "full" extracted into /dev is written to /dev/full, and its 300000 bytes make
  // the write hit the "no space" error.
  test::AddBody(raw, "full", "", std::string(300000, 'z'));
  test::WriteFile(dir / "a.arc", test::BuildArchive(raw));
  TZLBArchive archive;
  archive.OpenArchive(dir / "a.arc");
  // The write failure must give a disk-full message naming the target path, not the corrupt-file
  // message.
  EXPECT_EQ(MessageOf([&] { archive.ExtractAll("/dev"); }), "No space left on the device to write /dev/full");
}

}  // namespace
}  // namespace kib
