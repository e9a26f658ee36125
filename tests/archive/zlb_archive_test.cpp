// Opening and extracting archives made by hand, by an independent writer and
// by our own writer, with and without stored paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/zlb_archive.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

// The archive is one 5-byte body, one 532-byte directory record, and a 36-byte trailer.
TEST(ZlbArchive, OpensAnArchiveSpelledOutByteByByte) {
  // One stored body "hello" at offset 0, a raw directory right after it.
  std::string file = "hello";
  // The record's first byte is the name length, 5, and the name follows from byte 1.
  std::string record(532, '\0');
  record[0] = 5;
  record.replace(1, 5, "a.txt");
  record[512] = 5;                                   // size
  record[520] = 0;                                   // offset
  const std::uint32_t crc = test::CrcOf("hello");
  // The body's CRC is written little-endian into record bytes 524 to 527.
  for (int i = 0; i < 4; ++i) record[524 + i] = static_cast<char>(crc >> (8 * i));
  record[528] = 1;                                   // stored
  file += record;
  std::string trailer(36, '\0');
  // The trailer's CRC covers the body and the directory, 537 bytes, but not the trailer itself.
  const std::uint32_t file_crc = test::CrcOf(file);
  for (int i = 0; i < 4; ++i) trailer[i] = static_cast<char>(file_crc >> (8 * i));
  trailer[4] = 1;  // count
  // The directory starts at 5, right after the 5-byte body.
  trailer[16] = 5;  // directory offset
  TempDir dir;
  test::WriteFile(dir / "a.arc", file + trailer);

  TZLBArchive archive;
  // With checking on, both the entry CRC and the file CRC must match for this to succeed.
  archive.set_check_crc(true);
  ASSERT_TRUE(archive.OpenArchive(dir / "a.arc"));
  ASSERT_EQ(archive.EntryCount(), 1);
  // The fields are name, stored path, size, offset, CRC and the stored flag.
  EXPECT_EQ(archive.GetEntry(0), (ArchiveEntry{"a.txt", "", 5, 0, crc, true}));
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out/a.txt"), "hello");
}

TEST(ZlbArchive, ExtractsWhatAnIndependentWriterMade) {
  TempDir dir;
  const std::string big(100000, 'x');
  for (const bool raw_directory : {false, true}) {
    SCOPED_TRACE(raw_directory);
    const std::string archive_file = dir / (raw_directory ? "raw.arc" : "deflated.arc");
    // Each quoted argument gives a name, a stored path and a body separated by '|', as the
    // expected tree below shows. A "stored:" prefix keeps a body uncompressed, and the single
    // quotes keep the shell from touching backslashes.
    std::string command = std::string(KIB_PYTHON) + " " + KIB_PYTHON_WRITER + " " + archive_file +
                          (raw_directory ? " --raw-directory" : "") +
                          " 'index.html||<html>hi</html>' 'a.gif|img\\|stored:GIF89a' 'big.txt|docs\\|" + big + "'" +
                          " 'caf\xc3\xa9.txt||accent'";
    // std::system returns 0 only when the writer exited successfully.
    ASSERT_EQ(std::system(command.c_str()), 0);
    TZLBArchive archive;
    archive.set_check_crc(true);
    archive.set_extract_with_path(true);
    ASSERT_TRUE(archive.OpenArchive(archive_file));
    ASSERT_EQ(archive.EntryCount(), 4);
    const std::string out = archive_file + ".out";
    archive.ExtractAll(out);
    // The writer stores names in Windows-1252; they arrive as UTF-8 file names.
    EXPECT_EQ(test::ReadTree(out), (std::map<std::string, std::string>{{"index.html", "<html>hi</html>"},
                                                                        {"img/a.gif", "GIF89a"},
                                                                        {"docs/big.txt", big},
                                                                        {"caf\xc3\xa9.txt", "accent"}}));
  }
}

// Four levels times two directory forms make eight archives, r0 to r7.
TEST(ZlbArchive, WriterRoundTripsEveryLevelAndDirectoryForm) {
  TempDir dir;
  std::string mixed;
  // 7919 mod 251 is 138, which shares no factor with 251, so the bytes step through all 251 values
  // in a scattered order. They compress far less than the run of 'a' does.
  for (int i = 0; i < 200000; ++i) mixed += static_cast<char>((i * 7919) % 251);
  const std::map<std::string, std::string> files = {
      {"empty.txt", ""}, {"text.html", std::string(50000, 'a') + "end"}, {"noise.bin", mixed}};
  int round = 0;
  for (const auto level : {TFileCompressionLevel::fcNone, TFileCompressionLevel::fcFastest,
                           TFileCompressionLevel::fcDefault, TFileCompressionLevel::fcMaximum}) {
    for (const bool deflate_directory : {false, true}) {
      const std::string file = dir / ("r" + std::to_string(round++) + ".arc");
      ArchiveWriter writer(file, {level, deflate_directory, true});
      for (const auto& [name, bytes] : files) writer.AddData(name, "sub/dir", bytes);
      writer.Finish();

      TZLBArchive archive;
      archive.set_check_crc(true);
      archive.set_extract_with_path(true);
      ASSERT_TRUE(archive.OpenArchive(file));
      // The trailer's directory flag is nonzero exactly when the writer deflated the directory.
      EXPECT_EQ(archive.trailer().directory_flag != 0, deflate_directory);
      ASSERT_EQ(archive.EntryCount(), 3);
      // The writer stores "sub/dir" with backslashes and a trailing separator, and extraction
      // turns it back into nested directories.
      EXPECT_EQ(archive.GetEntry(0).path, "sub\\dir\\");
      archive.ExtractAll(file + ".out");
      std::map<std::string, std::string> expected;
      for (const auto& [name, bytes] : files) expected["sub/dir/" + name] = bytes;
      EXPECT_EQ(test::ReadTree(file + ".out"), expected);
    }
  }
}

TEST(ZlbArchive, StoredPathsLandBelowTheDestinationOnlyWhenAsked) {
  struct Case {
    std::string destination;
    std::string stored_path;
    bool with_path;
    std::string expected;
  };
  TempDir dir;
  // A leading backslash in the stored path still lands below the destination, and doubled slashes
  // in the destination collapse.
  const std::vector<Case> cases = {
      {dir / "out/", "sub\\", true, "out/sub/name"},
      {dir / "out/", "sub\\", false, "out/name"},
      {dir / "out/", "\\sub\\", true, "out/sub/name"},  // the doubled separator merges
      {dir / "out", "sub\\deeper\\", true, "out/sub/deeper/name"},
      {dir / "out//x", "", true, "out/x/name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination + " + " + c.stored_path);
    test::RawArchive raw;
    test::AddBody(raw, "name", c.stored_path, "data");
    test::WriteFile(dir / "a.arc", test::BuildArchive(raw));
    TZLBArchive archive;
    archive.set_extract_with_path(c.with_path);
    archive.OpenArchive(dir / "a.arc");
    std::vector<std::string> extracted;
    // The handler receives the destination joined with the bare file name.
    archive.OnFileExtracted = [&](const std::string& name) { extracted.push_back(name); };
    archive.ExtractAll(c.destination);
    EXPECT_EQ(test::ReadFile(dir / c.expected), "data");
    // The event names the destination and the file, without the stored path.
    EXPECT_EQ(std::filesystem::path(extracted.at(0)).lexically_normal(),
              std::filesystem::path(c.destination + "/name").lexically_normal());
    // Removing the output makes each case start with no earlier files; a.arc is simply rewritten.
    std::filesystem::remove_all(dir / "out");
  }
}

TEST(ZlbArchive, EdgeCasesOfBodiesAndDestinations) {
  TempDir dir;
  // An empty archive creates nothing, not even the destination.
  test::WriteFile(dir / "empty.arc", test::BuildArchive({}));
  // An empty archive opens successfully with zero entries.
  TZLBArchive archive;
  ASSERT_TRUE(archive.OpenArchive(dir / "empty.arc"));
  EXPECT_EQ(archive.EntryCount(), 0);
  archive.ExtractAll(dir / "nothing");
  EXPECT_FALSE(test::Exists(dir / "nothing"));

  // Size 0 never touches the body, whatever its offset says; a stream that
  // yields more than the size is cut; a wrong CRC passes when not checked.
  test::RawArchive raw;
  // The fields are name, path, size 0, an offset of 99999 far past the file's end, CRC 0 and not
  // stored.
  raw.entries.push_back({"zero.txt", "", 0, 99999, 0, 0});
  test::AddBody(raw, "cut.txt", "", "0123456789");
  // The size becomes 4 while the body holds 10 bytes, so only "0123" is written.
  raw.entries.back().size = 4;
  test::AddBody(raw, "badcrc.txt", "", "abc");
  // Flipping the lowest bit makes the CRC wrong. It still extracts, because check_crc is never set
  // on this archive.
  raw.entries.back().crc ^= 1;
  test::WriteFile(dir / "edge.arc", test::BuildArchive(raw));
  // The same object opens a second archive in place of the first.
  ASSERT_TRUE(archive.OpenArchive(dir / "edge.arc"));
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(test::ReadTree(dir / "out"),
            (std::map<std::string, std::string>{{"zero.txt", ""}, {"cut.txt", "0123"}, {"badcrc.txt", "abc"}}));

  // An empty name means no archive (and is no error).
  EXPECT_FALSE(archive.OpenArchive(""));
  // After the empty name, nothing is open, so EntryCount throws instead of returning a count.
  EXPECT_THROW(archive.EntryCount(), ArchiveError);
}

// An archive inside a larger file is read where it lies: its offsets count
// from its own start, its CRC covers only its own bytes, and a stored entry
// can be opened in turn as an archive of its own.
TEST(ZlbArchive, ReadsAnArchiveLyingInsideAnotherFile) {
  TempDir dir;
  test::RawArchive inner_raw;
  test::AddBody(inner_raw, "deep.txt", "", "deep");
  const std::string inner = test::BuildArchive(inner_raw);
  ArchiveWriter writer(dir / "outer.arc");
  writer.AddData("a.txt", "", std::string(300, 'a'));
  writer.AddData("inner.x", "", inner, ArchiveWriter::Body::Store);
  writer.Finish();
  const std::string outer = test::ReadFile(dir / "outer.arc");
  test::WriteFile(dir / "carrier", "leading bytes" + outer + "trailing");
  // "leading bytes" is 13 characters, so the outer archive starts at offset 13.
  const FileSpan span{13, outer.size()};

  TZLBArchive archive;
  ASSERT_TRUE(archive.OpenArchive(dir / "carrier", span, "outer"));
  ASSERT_EQ(archive.EntryCount(), 2);
  // A deflated entry has no span, because its bytes cannot be read as they lie.
  EXPECT_FALSE(archive.StoredEntrySpan(0).has_value());  // deflated
  const auto inner_span = archive.StoredEntrySpan(1);
  ASSERT_TRUE(inner_span.has_value());
  // The span counts from the carrier's start: 13 plus the entry's offset inside the outer archive.
  EXPECT_EQ(inner_span->offset, 13 + static_cast<std::uint64_t>(archive.GetEntry(1).offset));
  // Entries for which the predicate returns true are left out, so only a.txt is extracted.
  archive.ExtractAll(dir / "out", [](int index) { return index == 1; });
  EXPECT_EQ(test::ReadTree(dir / "out"), (std::map<std::string, std::string>{{"a.txt", std::string(300, 'a')}}));

  TZLBArchive nested;
  // The nested archive is read straight from the carrier, never from an extracted copy.
  nested.OpenArchive(dir / "carrier", *inner_span, "inner.x");
  nested.ExtractAll(dir / "deep");
  EXPECT_EQ(test::ReadFile(dir / "deep/deep.txt"), "deep");

  // A span that leaves the file can't be opened; one byte off, the CRC fails.
  struct Case {
    FileSpan span;
    std::string message;
  };
  // The carrier holds 13 + size + 8 bytes ("trailing" is 8), so a span ending at 13 + size + 9
  // runs one byte past the end. A start of 14 or a length one short misaligns the CRC.
  for (const Case& c : {Case{{13, outer.size() + 9}, "Unable to open file (" + dir / "carrier" + ")"},
                        Case{{14, outer.size()}, "The archive file appears to be corrupted"},
                        Case{{13, outer.size() - 1}, "The archive file appears to be corrupted"}}) {
    SCOPED_TRACE(c.message);
    try {
      archive.OpenArchive(dir / "carrier", c.span, "outer");
      ADD_FAILURE() << "opened";
    } catch (const ArchiveError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(ZlbArchive, AsksBeforeReplacingOnlyWhenAHandlerIsSet) {
  TempDir dir;
  test::RawArchive raw;
  test::AddBody(raw, "a.txt", "", "new a");
  test::AddBody(raw, "b.txt", "", "new b");
  test::WriteFile(dir / "a.arc", test::BuildArchive(raw));
  test::WriteFile(dir / "out/a.txt", "old a");
  test::WriteFile(dir / "out/b.txt", "old b");

  TZLBArchive archive;
  archive.OpenArchive(dir / "a.arc");
  std::vector<std::string> asked;
  // The handler is consulted only for files that already exist, and the replace flag it sets
  // decides each one.
  archive.OnReplaceFile = [&](const std::string& name, bool& replace) {
    asked.push_back(std::filesystem::path(name).filename().string());
    replace = asked.back() == "b.txt";
  };
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(asked, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(test::ReadFile(dir / "out/a.txt"), "old a");
  EXPECT_EQ(test::ReadFile(dir / "out/b.txt"), "new b");

  // With no handler set, existing files are overwritten without asking.
  archive.OnReplaceFile = nullptr;
  archive.ExtractAll(dir / "out");
  EXPECT_EQ(test::ReadFile(dir / "out/a.txt"), "new a");
}

TEST(ZlbArchive, ReportsProgressPerPieceAndAFinalNotification) {
  TempDir dir;
  test::RawArchive raw;
  // A deflated directory is unpacked in pieces, and each piece reports progress.
  raw.deflate_directory = true;
  test::AddBody(raw, "a.bin", "", std::string(150000, 'q'));
  // One big file plus nine small ones make 10 records, and 10 × 532 = 5320 directory bytes.
  for (int i = 0; i < 9; ++i) test::AddBody(raw, "f" + std::to_string(i), "", "x");
  test::WriteFile(dir / "a.arc", test::BuildArchive(raw));

  TZLBArchive archive;
  std::vector<std::pair<std::string, int>> seen;
  archive.OnProgress = [&](const std::string& message, int percentage) { seen.emplace_back(message, percentage); };
  int opened = 0;
  archive.OnArchiveOpened = [&](TZLBArchive&) { ++opened; };
  archive.OpenArchive(dir / "a.arc");
  EXPECT_EQ(opened, 1);
  // 5320 directory bytes: a 4096-byte piece (77 %), then the rest; files
  // go in 64 KiB pieces.
  const std::vector<std::pair<std::string, int>> open_progress = {
      {"Extracting archive registry", 77}, {"Extracting archive registry", 100}, {dir / "a.arc", 0}};
  // After the registry, opening reports the archive path with 0.
  EXPECT_EQ(seen, open_progress);

  seen.clear();
  archive.ExtractAll(dir / "out");
  ASSERT_GE(seen.size(), 4u);
  // 150000 bytes in 65536-byte pieces: 65536/150000 rounds to 44, 131072/150000 to 87, then the
  // remainder gives 100.
  const std::vector<std::pair<std::string, int>> first_file = {
      {"Extracting a.bin", 44}, {"Extracting a.bin", 87}, {"Extracting a.bin", 100}};
  EXPECT_EQ(std::vector(seen.begin(), seen.begin() + 3), first_file);
  // Extraction ends with the archive path and 0, as opening does.
  EXPECT_EQ(seen.back(), std::make_pair(dir / "a.arc", 0));
}

TEST(ZlbArchive, PercentagesRoundHalvesToEven) {
  // 12.5 rounds down to the even 12, while 37.5 rounds up to the even 38.
  EXPECT_EQ(ProgressPercentage(1, 8), 12);   // 12.5
  EXPECT_EQ(ProgressPercentage(3, 8), 38);   // 37.5
  EXPECT_EQ(ProgressPercentage(1, 3), 33);
  EXPECT_EQ(ProgressPercentage(2, 3), 67);
  EXPECT_EQ(ProgressPercentage(5, 5), 100);
  // A total of zero gives 0 instead of dividing by zero.
  EXPECT_EQ(ProgressPercentage(0, 0), 0);
}

}  // namespace
}  // namespace kib
