// Packages made to hurt: nested archives whose names climb out of the unpack
// directory, and bombs (entries, nesting fan-out, bytes) that must fail
// before they cost memory or disk. Limits are made small through the API so
// that the fixtures stay small.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/extract_budget.h"
#include "archive/packaged_project.h"
#include "archive/zlb_archive.h"
#include "archive_test_support.h"

namespace kib {
namespace {

using test::TempDir;

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ArchiveError& error) {
    return error.what();
  }
  return "(no error)";
}

// Archive bytes from (stored path + name, bytes) pairs.
std::string ArchiveOf(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  const std::string file = dir / "scratch.arc";
  {
    ArchiveWriter writer(file);
    for (const auto& [path, bytes] : files) {
      const auto slash = path.rfind('/');
      writer.AddData(slash == std::string::npos ? path : path.substr(slash + 1),
                     slash == std::string::npos ? "" : path.substr(0, slash + 1), bytes);
    }
    writer.Finish();
  }
  std::string bytes = test::ReadFile(file);
  std::filesystem::remove(file);
  return bytes;
}

// A package (Data.Kib) holding Config.KIB, gfx.x and the given Additional.x.
void WritePackage(const TempDir& dir, const std::string& package, const std::string& additional) {
  test::WriteFile(package, ArchiveOf(dir, {{"Config.KIB", "project"},
                                           {"gfx.x", ArchiveOf(dir, {{"skin.bmp", "BM"}})},
                                           {"Additional.x", additional}}));
}

// Every file and folder below `root`, relative, folders ending in "/".
std::vector<std::string> Everything(const std::string& root) {
  std::vector<std::string> paths;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    std::string path = std::filesystem::relative(item.path(), root).string();
    if (item.is_directory()) path += '/';
    paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool AllBelow(const std::vector<std::string>& paths, const std::string& prefix) {
  return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
    return path.starts_with(prefix) || prefix.starts_with(path);
  });
}

// A nested archive is unpacked into a folder named after it without its
// extension. Names whose stem is "", "." or ".." would give the folder
// itself or its parent; a chain of "...x" climbed one folder a level, out of
// the unpack directory and on up to "/". The package sits four folders down
// in the scratch directory so that an escape would still land inside it.
TEST(HostilePackage, NestedArchiveNamesNeverLeaveTheUnpackDirectory) {
  struct Case {
    const char* what;
    std::vector<std::string> chain;  // archive names, outermost first, inside Additional.x
    bool unpacks;
  };
  const Case cases[] = {
      {"a chain of ...x", {"...x", "...x", "...x", "...x"}, false},
      {"..x is the folder itself", {"..x"}, false},
      {".x has no name", {".x"}, false},
      {"...x after a normal level", {"help.x", "...x"}, false},
      {"normal names still unpack", {"help.x", "more.X"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Innermost first: each level holds a marker and the next level down.
    std::string level = ArchiveOf(dir, {{"marker.txt", "deepest"}});
    for (auto name = c.chain.rbegin(); name != c.chain.rend(); ++name) {
      const std::string inner = level;
      level = ArchiveOf(dir, {{"marker.txt", "level"}, {*name, inner}});
    }
    const std::string root = dir / "a/b/c/unpack";
    WritePackage(dir, root + "/Data.Kib", level);
    const std::string message = MessageOf([&] { UnpackProject(root + "/Data.Kib"); });
    const std::vector<std::string> written = Everything(dir.path());
    EXPECT_TRUE(AllBelow(written, "a/b/c/unpack/")) << testing::PrintToString(written);
    if (c.unpacks) {
      EXPECT_EQ(message, "(no error)");
      EXPECT_EQ(test::ReadFile(root + "/Additional/help/more/marker.txt"), "deepest");
    } else {
      EXPECT_EQ(message, "Unable to create destination path");
    }
  }
}

// Ten archives a level: the depth limit alone let 81 KB become tens of
// thousands of folders. The count of nested archives over all levels stops it.
// What can be wrong with one archive of a package, and what it is made of.
enum class Damage { None, BodyBytes, TrailerCrc, ZlibBody, EntryCrc, ClimbsOut };

// An archive of (name, bytes) files: `.x` files stored or deflated as asked,
// other files deflated; then damaged as asked.
std::string DamagedArchive(const std::vector<std::pair<std::string, std::string>>& files, bool store_archives,
                           Damage damage) {
  test::RawArchive raw;
  for (const auto& [name, bytes] : files) test::AddBody(raw, name, "", bytes, store_archives && name.ends_with(".x"));
  // The first body is the marker's, deflated.
  if (damage == Damage::ZlibBody) raw.bodies[4] = static_cast<char>(raw.bodies[4] ^ 0x5A);
  if (damage == Damage::EntryCrc) raw.entries[0].crc ^= 1;
  if (damage == Damage::ClimbsOut) test::AddBody(raw, "evil.txt", "..\\..\\", "escaped");
  std::string bytes = test::BuildArchive(raw);
  // After the trailer's CRC was written: the trailer no longer matches.
  if (damage == Damage::BodyBytes) bytes.replace(3, 4, "EVIL");
  if (damage == Damage::TrailerCrc) bytes[bytes.size() - 36] = static_cast<char>(bytes[bytes.size() - 36] ^ 1);
  return bytes;
}

using test::ScopedTmpdir;

// Additional.x (level 0) holds help.x (1), which holds deeper.x (2). Damage
// at any level, to archives stored or deflated in their parent, stops the
// unpack before anything of the package is written: no Config.KIB, no skin.
TEST(HostilePackage, DamageAtAnyLevelStopsTheUnpackBeforeAnythingIsWritten) {
  const std::string corrupted = "The archive file appears to be corrupted";
  const std::string climbs = "Unable to create destination path: \"..\\..\\evil.txt\" would not stay inside "
                             "the folder it is unpacked into (no \"..\", absolute path, drive letter or empty name)";
  struct Case {
    Damage damage;
    int level;
    bool stored;  // the nested archives stored in their parent, not deflated
    std::string message;
  };
  const Case cases[] = {
      {Damage::None, 0, true, "(no error)"},
      {Damage::None, 0, false, "(no error)"},
      {Damage::BodyBytes, 0, true, corrupted},
      {Damage::BodyBytes, 1, true, corrupted},
      {Damage::BodyBytes, 2, false, corrupted},
      {Damage::TrailerCrc, 1, true, corrupted},
      {Damage::TrailerCrc, 2, true, corrupted},
      {Damage::TrailerCrc, 2, false, corrupted},
      {Damage::ZlibBody, 0, true, corrupted},
      {Damage::ZlibBody, 1, false, corrupted},
      {Damage::ZlibBody, 2, true, corrupted},
      {Damage::EntryCrc, 1, true, corrupted},
      {Damage::EntryCrc, 2, false, corrupted},
      {Damage::ClimbsOut, 0, true, climbs},
      {Damage::ClimbsOut, 2, true, climbs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("damage " + std::to_string(static_cast<int>(c.damage)) + " at level " + std::to_string(c.level) +
                 (c.stored ? ", stored" : ", deflated"));
    TempDir dir;
    std::filesystem::create_directories(dir / "tmp");
    const ScopedTmpdir tmpdir(dir / "tmp");
    const auto at = [&](int level) { return c.level == level ? c.damage : Damage::None; };
    const std::string deeper = DamagedArchive({{"marker.txt", "deepest marker"}}, c.stored, at(2));
    const std::string help = DamagedArchive({{"marker.txt", "middle marker"}, {"deeper.x", deeper}}, c.stored, at(1));
    const std::string additional =
        DamagedArchive({{"marker.txt", "top level marker"}, {"help.x", help}}, c.stored, at(0));
    const std::string root = dir / "unpack";
    WritePackage(dir, root + "/Data.Kib", additional);

    EXPECT_EQ(MessageOf([&] { UnpackProject(root + "/Data.Kib"); }), c.message);
    if (c.damage == Damage::None) {
      EXPECT_EQ(test::ReadFile(root + "/Additional/help/deeper/marker.txt"), "deepest marker");
    } else {
      EXPECT_EQ(Everything(root), std::vector<std::string>{"Data.Kib"});
    }
    // The archives inflated to be checked are gone too.
    EXPECT_EQ(Everything(dir / "tmp"), std::vector<std::string>{});
  }
}

TEST(HostilePackage, NestingFanOutIsBoundedOverAllLevels) {
  TempDir dir;
  std::string level = ArchiveOf(dir, {{"leaf.txt", "leaf"}});
  for (int depth = 0; depth < 2; ++depth) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 10; ++i) files.emplace_back("a" + std::to_string(i) + ".x", level);
    level = ArchiveOf(dir, files);
  }
  const std::string root = dir / "unpack";
  WritePackage(dir, root + "/Data.Kib", level);
  ExtractLimits limits;
  limits.max_archives = 25;
  const std::string message = MessageOf([&] { UnpackProject(root + "/Data.Kib", limits); });
  EXPECT_NE(message.find("Too many nested archives"), std::string::npos) << message;
  std::size_t folders = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) folders += item.is_directory();
  EXPECT_LE(folders, 2u + limits.max_archives);  // Graphics, Additional and one per archive taken

  // The same package unpacks whole under limits that allow it: 1 + 10 + 100 archives.
  limits.max_archives = 111;
  std::filesystem::remove_all(root);
  WritePackage(dir, root + "/Data.Kib", level);
  EXPECT_EQ(MessageOf([&] { UnpackProject(root + "/Data.Kib", limits); }), "(no error)");
  EXPECT_EQ(test::ReadFile(root + "/Additional/a9/a9/leaf.txt"), "leaf");
}

// `count` empty entries as one deflated directory, followed by padding so
// that deflate's own ratio limit cannot be what stops a reader.
std::string DeflatedDirectory(int count) {
  const std::string record = test::EntryRecord({"a.txt", "", 0, 0, 0, 1});
  z_stream stream{};
  deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  const auto drain = [&](int flush) {
    int status = Z_OK;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&stream, flush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (flush == Z_FINISH ? status != Z_STREAM_END : stream.avail_in > 0);
  };
  for (int i = 0; i < count; ++i) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.data()));
    stream.avail_in = static_cast<uInt>(record.size());
    drain(Z_NO_FLUSH);
  }
  drain(Z_FINISH);
  deflateEnd(&stream);
  return out + std::string(static_cast<std::size_t>(count) * 532 / 1000, '\0');
}

// A directory is checked against the entry limit before it is read: a
// count beyond the limit fails at once, without inflating (no progress) and
// without memory for the entries. The stream is real: without the check,
// its 110,000 entries (58 MB) would be inflated and held.
TEST(HostilePackage, DirectoryCountIsCheckedBeforeItIsInflated) {
  TempDir dir;
  test::RawArchive raw;
  raw.deflate_directory = true;
  raw.count = 110'000;
  raw.directory_override = DeflatedDirectory(110'000);
  test::WriteFile(dir / "bomb.arc", test::BuildArchive(raw));

  struct Case {
    const char* what;
    std::uint64_t max_entries;
  };
  for (const Case c : {Case{"default limits", ExtractLimits{}.max_entries}, Case{"small limit", 1000},
                       Case{"a limit that allows them", 110'000}}) {
    SCOPED_TRACE(c.what);
    ExtractLimits limits;
    limits.max_entries = c.max_entries;
    ExtractBudget budget(limits);
    TZLBArchive archive;
    archive.set_budget(&budget);
    int progress = 0;
    archive.OnProgress = [&](const std::string& message, int) { progress += message == "Extracting archive registry"; };
    const std::string message = MessageOf([&] { archive.OpenArchive(dir / "bomb.arc"); });
    if (c.max_entries >= 110'000) {
      EXPECT_EQ(message, "(no error)");
      EXPECT_EQ(archive.EntryCount(), 110'000);
    } else {
      EXPECT_EQ(message, "Unable to read archive file list: 110000 files; the limit is " +
                             std::to_string(c.max_entries) + " files in all");
      EXPECT_EQ(progress, 0);
      EXPECT_EQ(archive.archive_file_name(), "");
    }
  }

  // The budget spans archives: a second archive gets only what the first left.
  test::RawArchive three;
  for (const char* name : {"1", "2", "3"}) test::AddBody(three, name, "", name);
  test::WriteFile(dir / "three.arc", test::BuildArchive(three));
  ExtractLimits limits;
  limits.max_entries = 5;
  ExtractBudget budget(limits);
  TZLBArchive first;
  first.set_budget(&budget);
  first.OpenArchive(dir / "three.arc");
  first.ExtractAll(dir / "first");
  TZLBArchive second;
  second.set_budget(&budget);
  EXPECT_TRUE(MessageOf([&] { second.OpenArchive(dir / "three.arc"); }).starts_with("Unable to read archive file list"));
  EXPECT_FALSE(test::Exists(dir / "second"));
}

// A few kilobytes that inflate to far more than the limit, or than the disk
// can hold, fail before the first byte is written, and say why.
TEST(HostilePackage, BytesAreCheckedAgainstTheLimitAndTheFreeSpaceBeforeWriting) {
  TempDir dir;
  test::RawArchive raw;
  test::AddBody(raw, "big.bin", "", std::string(8 << 20, '\0'));
  test::AddBody(raw, "small.txt", "", "small");
  test::WriteFile(dir / "bomb.arc", test::BuildArchive(raw));
  ASSERT_LT(test::ReadFile(dir / "bomb.arc").size(), 64u << 10);

  struct Case {
    const char* what;
    std::uint64_t max_bytes;
    std::uint64_t reserve_bytes;
    const char* message_start;
  };
  const Case cases[] = {
      {"over the byte limit", 1 << 20, 0, "Too much data to unpack"},
      {"more than the disk has free", ExtractLimits{}.max_bytes, std::numeric_limits<std::uint64_t>::max() / 2,
       "No space left to unpack"},
      {"within both", ExtractLimits{}.max_bytes, 0, "(no error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExtractLimits limits;
    limits.max_bytes = c.max_bytes;
    limits.reserve_bytes = c.reserve_bytes;
    ExtractBudget budget(limits);
    TZLBArchive archive;
    archive.set_budget(&budget);
    archive.OpenArchive(dir / "bomb.arc");
    const std::string out = dir / "out";
    const std::string message = MessageOf([&] { archive.ExtractAll(out); });
    EXPECT_TRUE(message.starts_with(c.message_start)) << message;
    if (std::string(c.message_start) == "(no error)") {
      EXPECT_EQ(std::filesystem::file_size(out + "/big.bin"), 8u << 20);
    } else {
      EXPECT_FALSE(test::Exists(out)) << "written before the check";
    }
    std::filesystem::remove_all(out);
  }

  // The budget spans a whole unpack: the package's own archives count too.
  const std::string root = dir / "unpack";
  WritePackage(dir, root + "/Data.Kib", test::ReadFile(dir / "bomb.arc"));
  ExtractLimits limits;
  limits.max_bytes = 4 << 20;
  EXPECT_TRUE(MessageOf([&] { UnpackProject(root + "/Data.Kib", limits); }).starts_with("Too much data to unpack"));
  EXPECT_FALSE(test::Exists(root + "/Additional/big.bin"));
}

}  // namespace
}  // namespace kib
