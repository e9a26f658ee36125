// Feeds arbitrary bytes to the archive reader: open, list, extract. The
// first input byte steers the run (bit 0 repairs the trailer's CRC so that
// the directory and bodies are reached, bit 1 extracts with stored paths,
// bit 2 checks CRCs, bit 3 unpacks it as a nested archive of a package, with
// small limits). Every failure must be an ArchiveError, and nothing may
// appear outside the extraction directory.

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "archive/zlb_archive.h"

namespace {

namespace fs = std::filesystem;

// A work directory on a memory file system when there is one (fast), removed
// at exit. Never freed: the exit handler still needs it.
const std::string& WorkDirectory() {
  static const std::string* directory = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "kibfuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* path = new std::string(pattern);
    std::atexit([] {
      std::error_code error;
      fs::remove_all(WorkDirectory(), error);
    });
    return path;
  }();
  return *directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned control = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((control & 1) != 0 && bytes.size() >= 36) {
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size() - 36));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 36 + i] = static_cast<char>(crc >> (8 * i));
  }
  const std::string& work = WorkDirectory();
  const std::string archive_file = work + "/input.arc";
  const std::string out = work + "/out/dest";
  FILE* file = std::fopen(archive_file.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  if ((control & 8) != 0) {
    // As Additional.x of a package: beside it a folder named after it, and
    // archives found in there unpacked in turn.
    std::error_code error;
    fs::create_directories(out, error);
    fs::copy_file(archive_file, out + "/nested.x", fs::copy_options::overwrite_existing, error);
    kib::ExtractLimits limits;
    limits.max_entries = 256;
    limits.max_archives = 16;
    limits.max_bytes = 4 << 20;
    limits.max_depth = 4;
    try {
      kib::UnpackNested(out + "/nested.x", limits);
    } catch (const kib::ArchiveError&) {
    }
  }
  kib::TZLBArchive archive;
  archive.set_extract_with_path((control & 2) != 0);
  archive.set_check_crc((control & 4) != 0);
  kib::ExtractLimits limits;
  limits.max_bytes = 16 << 20;  // a fuzz input of kilobytes may inflate to gigabytes otherwise
  kib::ExtractBudget budget(limits);
  archive.set_budget(&budget);
  try {
    if (archive.OpenArchive(archive_file)) {
      for (int i = 0; i < archive.EntryCount(); ++i) (void)archive.GetEntry(i).name.size();
      archive.ExtractAll(out);
    }
  } catch (const kib::ArchiveError&) {
  }

  // Only the input and the extraction directory may exist in the work directory.
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name != "input.arc" && name != "out") {
      std::fprintf(stderr, "written outside the destination: %s\n", name.c_str());
      std::abort();
    }
  }
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(work + "/out", error)) {
    if (entry.path().filename() != "dest") {
      std::fprintf(stderr, "written outside the destination: out/%s\n", entry.path().filename().c_str());
      std::abort();
    }
  }
  fs::remove_all(work + "/out", error);
  return 0;
}
