/*
 * Turns a project folder into a packaged browser. It collects the top-level files, Graphics and
 * Sounds without subfolders, and Additional recursively, and writes each folder to an inner
 * archive in a scratch directory. The engine is copied without any package it already carries, the
 * outer archive of top files, optional icon, devtools marker and inner archives is appended, and a
 * footer encoding the archive's length ends the file. The Config.KIB, reserved-name and
 * unpacked-folder checks run before anything is written. PackProject does this on "<output>.part"
 * and renames the result into place, removing the partial file on failure.
 */
#include "project_packer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/archive_error.h"
#include "archive/archive_writer.h"
#include "archive/file_io.h"
#include "archive/package_footer.h"
#include "archive/packaged_project.h"
#include "base/text.h"
#include "engine/page_references.h"
#include "scratch_directory.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {

// `source` is the path on disk and `name` is only its file name.
struct PackFile {
  fs::path source;
  std::string name;
  std::string stored_path;  // "/" separators, relative; empty at the top
};

// The inner archives and the file the start-up writes: a project file of
// the same name would collide with them in the unpack directory.
constexpr const char* kReservedNames[] = {"gfx.x", "snd.x", "Additional.x", "Data.Kib", kIconEntry,
                                          kDevToolsEntry};
constexpr const char* kFolders[] = {"Graphics", "Sounds", "Additional"};

// Sorted by file name, so archive order does not depend on directory order. Case-insensitive
// lookups take the first match: with both "Graphics" and "graphics", uppercase sorts first.
std::vector<fs::directory_entry> SortedEntries(const fs::path& directory) {
  std::vector<fs::directory_entry> entries{fs::directory_iterator(directory), fs::directory_iterator()};
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// The project's folder that matches `name` ignoring case (projects come
// from a system where "graphics" and "Graphics" are the same folder).
std::optional<fs::path> FindFolder(const fs::path& project, std::string_view name) {
  for (const auto& entry : SortedEntries(project)) {
    if (entry.is_directory() && SameText(entry.path().filename().string(), name)) return entry.path();
  }
  return std::nullopt;
}

// The comparison ignores case, like FindFolder.
bool IsPackedFolder(const std::string& name) {
  return std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* folder) { return SameText(name, folder); });
}

// `stored_path` grows with each level. For example, Additional/a/b/c.txt gives name "c.txt" and
// stored path "a/b/".
std::vector<PackFile> FilesOf(const fs::path& directory, bool recurse, const std::string& stored_path,
                              const PackOptions& options) {
  std::vector<PackFile> files;
  for (const auto& entry : SortedEntries(directory)) {
    const std::string name = entry.path().filename().string();
    // `is_directory` follows symlinks, so this test must come before the plain directory case or
    // linked folders would be recursed.
    if (entry.is_directory() && entry.is_symlink()) {
      // A linked folder may lead back up the tree: it is not followed.
      if (options.on_warning) options.on_warning("left out linked folder " + entry.path().string());
    } else if (entry.is_directory()) {
      if (recurse) {
        auto inner = FilesOf(entry.path(), true, stored_path + name + "/", options);
        files.insert(files.end(), inner.begin(), inner.end());
      } else if (options.on_warning) {
        options.on_warning("left out folder " + entry.path().string() + " (only its parent's files are packed)");
      }
    } else if (entry.is_regular_file()) {
      files.push_back({entry.path(), name, stored_path});
    } else if (options.on_warning) {
      options.on_warning("left out " + entry.path().string() + " (not a regular file)");
    }
  }
  return files;
}

// `file_size` throws on a file that cannot be stat'ed. Progress::Add reads each size again.
std::uint64_t TotalSize(const std::vector<PackFile>& files) {
  std::uint64_t total = 0;
  for (const auto& file : files) total += fs::file_size(file.source);
  return total;
}

// Keeps a running byte count across the inner and outer archives and reports after each file is
// added. It holds a reference to the options, so it must not outlive them.
class Progress {
 public:
  Progress(const PackOptions& options, std::uint64_t total) : options_(options), total_(total) {}
  void Add(const PackFile& file) {
    done_ += fs::file_size(file.source);
    if (options_.on_file) options_.on_file(file.source.string(), done_, total_);
  }

 private:
  const PackOptions& options_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
};

void WriteInnerArchive(const std::string& path, const std::vector<PackFile>& files, TFileCompressionLevel level,
                       Progress& progress) {
  ArchiveWriter::Options options;
  options.level = level;
  ArchiveWriter writer(path, options);
  for (const auto& file : files) {
    // Archives inside the folders are compressed already.
    const bool archive = file.name.size() > 2 && LowerCase(file.name.substr(file.name.size() - 2)) == ".x";
    writer.AddFile(file.source.string(), file.name, file.stored_path,
                   archive ? ArchiveWriter::Body::Store : ArchiveWriter::Body::ByLevel);
    progress.Add(file);
  }
  writer.Finish();
}

// Copies the engine, without a package it may carry already.
void CopyEngine(const std::string& engine, const std::string& output) {
  InputFile in;
  if (!in.Open(engine)) throw Error("Unable to read the engine " + engine);
  const auto package = FindPackage(engine);
  const std::uint64_t length = package ? package->offset : in.size();
  OutputFile out;
  if (!out.Open(output)) throw Error("Unable to create " + output + ": " + std::strerror(errno));
  BlockReader reader(in, 0);
  for (std::uint64_t done = 0; done < length;) {
    std::string_view block = reader.Next();
    // An empty block before `length` bytes are copied means the engine ended early.
    if (block.empty()) throw Error("Unable to read the engine " + engine);
    // Trims the last block. For example, with length 1000, 960 done and a 64-byte block, 40 bytes
    // are written.
    block = block.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - done)));
    if (!out.Write(block)) throw Error("Unable to write " + output);
    done += block.size();
  }
  if (!out.Close()) throw Error("Unable to write " + output);
}


void Pack(const PackOptions& options, const std::string& partial) {
  const fs::path project(options.project_dir);
  if (!fs::is_directory(project)) throw Error("Not a project folder: " + options.project_dir);

  // Default options silence FilesOf's warnings here, since every subfolder, Graphics included,
  // would be reported. The loop below reports unpacked folders itself.
  const std::vector<PackFile> top = FilesOf(project, false, "", PackOptions{});
  // The Config.KIB name is matched ignoring case.
  const bool has_config = std::any_of(top.begin(), top.end(), [](const PackFile& f) { return SameText(f.name, "Config.KIB"); });
  if (!has_config) throw Error("No Config.KIB in " + options.project_dir);
  for (const auto& file : top) {
    for (const char* reserved : kReservedNames) {
      if (SameText(file.name, reserved)) {
        throw Error("The project file " + file.source.string() + " has a name the package uses itself");
      }
    }
  }
  // References are matched to folders by exact name below, unlike the case-insensitive folder
  // lookups.
  const std::vector<UnpackedReference> references = FindUnpackedReferences(options.project_dir);
  std::string refused;
  for (const auto& entry : SortedEntries(project)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || IsPackedFolder(name)) continue;
    // Where pages load files from the folder, the published browser breaks.
    std::string pages;
    for (const UnpackedReference& reference : references) {
      if (reference.folder != name) continue;
      const std::string where = reference.page + ":" + std::to_string(reference.line);
      pages += (pages.empty() ? "" : ", ") + where;
    }
    // A folder with no references only draws a warning. With references it draws a warning under
    // --allow-errors and is otherwise collected as a refusal, with its references listed as
    // page:line.
    if (pages.empty()) {
      if (options.on_warning)
        options.on_warning("left out folder " + entry.path().string() +
                           " (only Graphics, Sounds and Additional are packed; no page refers to it)");
    } else if (options.allow_errors) {
      if (options.on_warning)
        options.on_warning("left out folder " + entry.path().string() + ", which pages refer to (" + pages + ")");
    } else {
      refused += (refused.empty() ? "" : "\n") + std::string("the folder ") + name +
                 " would be left out of the package (only Graphics, Sounds and Additional are packed), but "
                 "pages refer to it: " + pages + "; move it into Additional (and the references with it)";
    }
  }
  // All refused folders are reported together, one per line; main turns this exception into exit
  // status 3.
  if (!refused.empty()) throw LeftOutFolderError(refused + "\nnothing packed (--allow-errors packs it all the same)");

  const auto graphics_dir = FindFolder(project, "Graphics");
  const auto sounds_dir = FindFolder(project, "Sounds");
  const auto additional_dir = FindFolder(project, "Additional");
  // Only a missing Graphics folder is warned about. A missing Sounds or Additional folder just
  // leaves its archive out.
  if (!graphics_dir && options.on_warning) options.on_warning("no Graphics folder: the package gets an empty one");
  const auto graphics = graphics_dir ? FilesOf(*graphics_dir, false, "", options) : std::vector<PackFile>{};
  const auto sounds = sounds_dir ? FilesOf(*sounds_dir, false, "", options) : std::vector<PackFile>{};
  const auto additional = additional_dir ? FilesOf(*additional_dir, true, "", options) : std::vector<PackFile>{};
  // The total covers the top files and the folder files, but not the icon or marker, which
  // Progress never sees.
  Progress progress(options, TotalSize(top) + TotalSize(graphics) + TotalSize(sounds) + TotalSize(additional));

  const ScratchDirectory scratch;
  // gfx.x is required at start, even when there are no pictures.
  WriteInnerArchive(scratch / "gfx.x", graphics, options.level, progress);
  if (sounds_dir) WriteInnerArchive(scratch / "snd.x", sounds, options.level, progress);
  if (additional_dir) WriteInnerArchive(scratch / "Additional.x", additional, options.level, progress);

  // CopyEngine creates the partial file, and the writer appends the outer archive after the engine
  // bytes.
  CopyEngine(options.engine, partial);
  ArchiveWriter::Options outer_options;
  outer_options.level = options.level;
  ArchiveWriter writer(partial, outer_options, ArchiveWriter::Target::AppendToFile);
  for (const auto& file : top) {
    writer.AddFile(file.source.string(), file.name);
    progress.Add(file);
  }
  // The icon, devtools marker and inner archives are stored uncompressed.
  if (!options.icon_png.empty()) writer.AddFile(options.icon_png, kIconEntry, {}, ArchiveWriter::Body::Store);
  if (options.devtools) {
    const std::filesystem::path marker = scratch / kDevToolsEntry;
    // Creates an empty file, so the entry carries no data.
    std::ofstream(marker).flush();
    writer.AddFile(marker.string(), kDevToolsEntry, {}, ArchiveWriter::Body::Store);
  }
  writer.AddFile(scratch / "gfx.x", "gfx.x", {}, ArchiveWriter::Body::Store);
  if (sounds_dir) writer.AddFile(scratch / "snd.x", "snd.x", {}, ArchiveWriter::Body::Store);
  if (additional_dir) writer.AddFile(scratch / "Additional.x", "Additional.x", {}, ArchiveWriter::Body::Store);
  // The footer written next encodes this length and follows the archive at the very end of the
  // file.
  const std::uint64_t length = writer.Finish();

  OutputFile out;
  const auto footer = EncodePackageFooter(length);
  if (!out.Open(partial, OutputFile::Mode::Append) || !out.Write(footer.data(), footer.size()) || !out.Close()) {
    throw Error("Unable to write " + partial);
  }
  // The result must run as a program, so it is made executable even when every write succeeded.
  if (::chmod(partial.c_str(), 0755) != 0) throw Error("Unable to make " + partial + " executable");
}

}  // namespace

// On any failure the partial file is unlinked and the error rethrown. `rename` replaces an
// existing output in one step, and its errno is reported if it fails.
void PackProject(const PackOptions& options) {
  const std::string partial = options.output + ".part";
  try {
    Pack(options, partial);
  } catch (...) {
    ::unlink(partial.c_str());
    throw;
  }
  if (::rename(partial.c_str(), options.output.c_str()) != 0) {
    ::unlink(partial.c_str());
    throw Error("Unable to create " + options.output + ": " + std::strerror(errno));
  }
}

}  // namespace kib::pack
