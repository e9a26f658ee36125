#include "archive_listing.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "archive/archive_error.h"
#include "archive/package_footer.h"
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
  // The package and the archives stored in it are read where they lie.
  const auto package = FindPackage(file);
  if (!package) throw Error("The executable carries no packaged project (" + file + ")");
  archive.OpenArchive(file, {package->offset, package->length}, file);
  for (int i = 0; i < archive.EntryCount(); ++i) {
    const ArchiveEntry& entry = archive.GetEntry(i);
    ListEntry(entry, "", out);
    const std::string name = DecodeProjectText(entry.name);
    if (!IsInnerArchive(name)) continue;
    TZLBArchive inner;
    if (const auto span = archive.StoredEntrySpan(i)) {
      inner.OpenArchive(file, *span, name);
      for (int j = 0; j < inner.EntryCount(); ++j) ListEntry(inner.GetEntry(j), "  ", out);
      continue;
    }
    // A deflated inner archive has to be written out before it can be read.
    const ScratchDirectory scratch;
    archive.ExtractAll(scratch / "outer", [i](int index) { return index != i; });
    inner.OpenArchive(scratch / ("outer/" + name));
    for (int j = 0; j < inner.EntryCount(); ++j) ListEntry(inner.GetEntry(j), "  ", out);
  }
}

void ExtractArchive(const std::string& file, const std::string& directory) {
  // The folder comes with the first file: an archive without entries, or
  // one refused by the check, leaves nothing behind.
  if (!HasPackagedProject(file)) {
    TZLBArchive archive;
    archive.set_extract_with_path(true);
    archive.OpenArchive(file);
    archive.CheckEntries(directory, true);
    archive.ExtractAll(directory);
    return;
  }
  UnpackPackagedProject(file, directory);
}

}  // namespace kib::pack
