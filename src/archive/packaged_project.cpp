#include "archive/packaged_project.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "archive/archive_error.h"
#include "archive/extract_target.h"
#include "archive/file_io.h"
#include "archive/package_footer.h"
#include "archive/zlb_archive.h"
#include "base/text.h"

namespace kib {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string DirectoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

// An archive to unpack: a file of its own, or a stretch of a larger file
// (the executable's package, or a stored entry of an archive) read in place.
struct ArchiveSource {
  std::string file;
  FileSpan span;
  // The archive's name in messages, and where it lies (or would lie, had it
  // been extracted): nested archives unpack into a folder named after it.
  std::string label;
  bool delete_after = false;  // a file extracted only to be unpacked
};

ArchiveSource ExtractedArchive(const std::string& path) { return {path, {}, path, true}; }

bool IsNestedArchiveName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && LowerCase(name.substr(dot)) == ".x";
}

// Extracts `source` into `destination`, except the stored entries that
// `read_in_place` picks (by file name, and whether they land at the top of
// `destination`): those are not written but returned, by file name, as
// archives to read where they lie. When an archive holds a name twice the
// last entry wins, as it would on disk; a deflated one is extracted.
std::map<std::string, ArchiveSource> Extract(const ArchiveSource& source, const std::string& destination,
                                             bool with_path, ExtractBudget& budget,
                                             const std::function<bool(const std::string&, bool)>& read_in_place) {
  TZLBArchive reader;
  reader.set_budget(&budget);
  reader.set_extract_with_path(with_path);
  reader.OpenArchive(source.file, source.span, source.label);

  std::map<std::string, int> last;  // target file -> index of its last entry
  std::vector<std::string> targets(static_cast<std::size_t>(reader.EntryCount()));
  if (read_in_place) {
    for (int i = 0; i < reader.EntryCount(); ++i) {
      ArchiveEntry entry = reader.GetEntry(i);
      try {
        const ExtractTarget target = ResolveExtractTarget(destination, entry, with_path);
        entry.path.clear();
        const bool top = target.directory == ResolveExtractTarget(destination, entry, false).directory;
        if (!read_in_place(EntryFileName(entry), top)) continue;
        targets[static_cast<std::size_t>(i)] = target.file;
        last[target.file] = i;
      } catch (const ArchiveError&) {
        // A name that can't be extracted is refused by the extraction below.
      }
    }
  }
  std::map<std::string, ArchiveSource> in_place;
  for (const auto& [file, index] : last) {
    const auto span = reader.StoredEntrySpan(index);
    if (!span) continue;
    const std::size_t slash = file.rfind('/');
    in_place[file.substr(slash + 1)] = ArchiveSource{source.file, *span, file, false};
  }
  reader.ExtractAll(destination, [&](int index) {
    const std::string& target = targets[static_cast<std::size_t>(index)];
    return !target.empty() && in_place.count(target.substr(target.rfind('/') + 1)) != 0;
  });
  reader.CloseArchive();
  return in_place;
}

void Extract(const ArchiveSource& source, const std::string& destination, ExtractBudget& budget) {
  Extract(source, destination, false, budget, {});
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw ArchiveError("Unable to delete " + path + ": " + std::strerror(errno));
  }
}

void Finished(const ArchiveSource& archive) {
  if (archive.delete_after) RemoveFile(archive.file);
}

void UnpackNestedAt(const ArchiveSource& archive, int depth, ExtractBudget& budget) {
  // Every nested archive counts, at whatever level: a few per level would
  // otherwise multiply into millions of folders.
  budget.TakeArchive(archive.label, depth);
  // Its folder is checked like every extracted path: "...x" must not become "..".
  const std::string target = NestedArchiveTarget(archive.label);
  std::error_code error;
  std::filesystem::create_directories(target, error);
  // Stored archives at the top are unpacked from where they lie instead of
  // being written out only to be read again and deleted.
  std::map<std::string, ArchiveSource> in_place =
      Extract(archive, target, true, budget,
              [](const std::string& name, bool top) { return top && IsNestedArchiveName(name); });

  std::vector<ArchiveSource> nested;
  for (const auto& [name, inner] : in_place) nested.push_back(inner);
  for (const auto& item : std::filesystem::directory_iterator(target, error)) {
    const std::string item_name = item.path().filename().string();
    if (!IsNestedArchiveName(item_name) || in_place.count(item_name) != 0) continue;
    const std::string item_path = target + "/" + item_name;
    if (IsRegularFile(item_path)) nested.push_back(ExtractedArchive(item_path));
  }
  for (const ArchiveSource& inner : nested) UnpackNestedAt(inner, depth + 1, budget);
  Finished(archive);
}

// Extracts the outer archive into `directory` (ending in "/"), then the
// inner archives it brings: read where they lie in the outer archive when
// they are stored there, otherwise extracted first and deleted afterwards.
void UnpackProjectFrom(const ArchiveSource& outer, const std::string& directory, ExtractBudget& budget) {
  std::map<std::string, ArchiveSource> in_place =
      Extract(outer, directory, false, budget, [](const std::string& name, bool) {
        return name == "gfx.x" || name == "snd.x" || name == "Additional.x";
      });
  const auto inner = [&](const std::string& name) -> std::optional<ArchiveSource> {
    const auto found = in_place.find(name);
    if (found != in_place.end()) return found->second;
    if (Exists(directory + name)) return ExtractedArchive(directory + name);
    return std::nullopt;
  };
  // The graphics are required: without gfx.x the reader reports the missing archive.
  const ArchiveSource graphics = inner("gfx.x").value_or(ExtractedArchive(directory + "gfx.x"));
  Extract(graphics, directory + "Graphics", budget);
  Finished(graphics);
  if (const auto sounds = inner("snd.x")) {
    Extract(*sounds, directory + "Sounds", budget);
    Finished(*sounds);
  }
  if (const auto additional = inner("Additional.x")) UnpackNestedAt(*additional, 0, budget);
}

}  // namespace

bool HasPackagedProject(const std::string& executable) {
  const auto package = FindPackage(executable);
  return package.has_value() && package->length > 0;
}

std::string GetTempDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  if (directory.back() != '/') directory += '/';
  return directory;
}

void SavePackagedProject(const std::string& executable, const std::string& target) {
  const auto package = FindPackage(executable);
  if (!package) throw ArchiveError("The executable carries no packaged project (" + executable + ")");
  InputFile in;
  if (!in.Open(executable)) throw ArchiveError("Unable to open file (" + executable + ")");
  OutputFile out;
  if (!out.Open(target)) throw ArchiveError("Unable to create " + target + ": " + std::strerror(errno));
  BlockReader reader(in, package->offset);
  for (std::uint64_t done = 0; done < package->length;) {
    std::string_view block = reader.Next();
    if (block.empty()) throw ArchiveError("Unable to read the packaged project of " + executable);
    block = block.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), package->length - done)));
    if (!out.Write(block)) throw ArchiveError("Unable to write " + target);
    done += block.size();
  }
  if (!out.Close()) throw ArchiveError("Unable to write " + target);
}

void UnpackProject(const std::string& archive, const ExtractLimits& limits) {
  ExtractBudget budget(limits);
  UnpackProjectFrom(ArchiveSource{archive, {}, archive, false}, DirectoryOf(archive), budget);
}

void UnpackPackagedProject(const std::string& executable, const std::string& directory,
                           const ExtractLimits& limits) {
  const auto package = FindPackage(executable);
  if (!package) throw ArchiveError("The executable carries no packaged project (" + executable + ")");
  ExtractBudget budget(limits);
  std::string target = directory;
  if (target.empty() || target.back() != '/') target += '/';
  UnpackProjectFrom(ArchiveSource{executable, {package->offset, package->length}, executable, false}, target,
                    budget);
}

void UnpackNested(const std::string& archive, const ExtractLimits& limits) {
  ExtractBudget budget(limits);
  UnpackNestedAt(ExtractedArchive(archive), 0, budget);
}

void DeleteDirectoryTree(const std::string& directory) {
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  // Entries of a directory without write permission can't be removed.
  if ((info.st_mode & S_IRWXU) != S_IRWXU) ::chmod(directory.c_str(), info.st_mode | S_IRWXU);
  std::string current;
  try {
    DIR* handle = ::opendir(directory.c_str());
    if (handle == nullptr) throw ArchiveError(std::strerror(errno));
    std::vector<std::pair<std::string, bool>> items;
    while (const dirent* item = ::readdir(handle)) {
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      struct stat item_info {};
      const bool is_directory =
          ::lstat((directory + "/" + name).c_str(), &item_info) == 0 && S_ISDIR(item_info.st_mode);
      items.emplace_back(name, is_directory);
    }
    ::closedir(handle);
    for (const auto& [name, is_directory] : items) {
      current = name;
      if (is_directory) {
        DeleteDirectoryTree(directory + "/" + name);
      } else {
        ::unlink((directory + "/" + name).c_str());  // a failure shows when the directory won't go
      }
    }
    if (::rmdir(directory.c_str()) != 0) throw ArchiveError(std::strerror(errno));
  } catch (const Error&) {
    throw ArchiveError("Aborted deleting Directory: " + directory + "file: " + current);
  }
}

}  // namespace kib
