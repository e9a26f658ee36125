#include "archive_listing.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "archive/zlb_archive.h"
#include "scratch_directory.h"
#include "base/text.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {


bool IsInnerArchive(const std::string& name) {
  return name.size() > 2 && LowerCase(name.substr(name.size() - 2)) == ".x";
}

// Method, size, then the stored path and name as they will be extracted.
void ListEntry(const ArchiveEntry& entry, const std::string& indent, std::ostream& out) {
  char line[64];
  std::snprintf(line, sizeof line, "%-9s %12d  ", entry.stored ? "stored" : "deflated", entry.size);
  out << indent << line << DecodeProjectText(entry.path) << DecodeProjectText(entry.name) << '\n';
}

}  // namespace

void ListArchive(const std::string& file, std::ostream& out) {
  TZLBArchive archive;
  out << "method            size  path\\name\n";
  if (!HasPackagedProject(file)) {
    archive.OpenArchive(file);
    for (int i = 0; i < archive.EntryCount(); ++i) ListEntry(archive.GetEntry(i), "", out);
    return;
  }
  const ScratchDirectory scratch;
  const std::string outer = scratch / "Data.Kib";
  SavePackagedProject(file, outer);
  archive.OpenArchive(outer);
  const std::string inner_dir = scratch / "outer";
  archive.ExtractAll(inner_dir);
  for (int i = 0; i < archive.EntryCount(); ++i) {
    const ArchiveEntry& entry = archive.GetEntry(i);
    ListEntry(entry, "", out);
    const std::string name = DecodeProjectText(entry.name);
    if (IsInnerArchive(name)) {
      TZLBArchive inner;
      inner.OpenArchive(inner_dir + "/" + name);
      for (int j = 0; j < inner.EntryCount(); ++j) ListEntry(inner.GetEntry(j), "  ", out);
    }
  }
}

void ExtractArchive(const std::string& file, const std::string& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (!fs::is_directory(directory)) throw Error("Unable to create " + directory);
  if (!HasPackagedProject(file)) {
    TZLBArchive archive;
    archive.set_extract_with_path(true);
    archive.OpenArchive(file);
    archive.ExtractAll(directory);
    return;
  }
  const std::string outer = directory + "/Data.Kib";
  SavePackagedProject(file, outer);
  UnpackProject(outer);
  ::unlink(outer.c_str());
}

}  // namespace kib::pack
