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

void ListEntries(TZLBArchive& archive, const std::string& indent, std::ostream& out) {
  for (int i = 0; i < archive.EntryCount(); ++i) {
    const ArchiveEntry& entry = archive.GetEntry(i);
    char line[64];
    std::snprintf(line, sizeof line, "%-9s %12d  ", entry.stored ? "stored" : "deflated", entry.size);
    out << indent << line << DecodeProjectText(entry.path) << DecodeProjectText(entry.name) << '\n';
  }
}

}  // namespace

void ListArchive(const std::string& file, std::ostream& out) {
  TZLBArchive archive;
  out << "method            size  path\\name\n";
  if (!HasPackagedProject(file)) {
    archive.OpenArchive(file);
    ListEntries(archive, "", out);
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
    char line[64];
    std::snprintf(line, sizeof line, "%-9s %12d  ", entry.stored ? "stored" : "deflated", entry.size);
    const std::string name = DecodeProjectText(entry.name);
    out << line << name << '\n';
    if (IsInnerArchive(name)) {
      TZLBArchive inner;
      inner.OpenArchive(inner_dir + "/" + name);
      ListEntries(inner, "  ", out);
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
