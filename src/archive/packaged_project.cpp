#include "archive/packaged_project.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

void Extract(const std::string& archive, const std::string& destination, bool with_path, ExtractBudget& budget) {
  TZLBArchive reader;
  reader.set_budget(&budget);
  reader.set_extract_with_path(with_path);
  reader.OpenArchive(archive);
  reader.ExtractAll(destination);
  reader.CloseArchive();
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw ArchiveError("Unable to delete " + path + ": " + std::strerror(errno));
  }
}

void UnpackNestedAt(const std::string& archive, int depth, ExtractBudget& budget) {
  // Every nested archive counts, at whatever level: a few per level would
  // otherwise multiply into millions of folders.
  budget.TakeArchive(archive, depth);
  // Its folder is checked like every extracted path: "...x" must not become "..".
  const std::string target = NestedArchiveTarget(archive);
  std::error_code error;
  std::filesystem::create_directories(target, error);
  Extract(archive, target, true, budget);

  std::vector<std::string> nested;
  for (const auto& item : std::filesystem::directory_iterator(target, error)) {
    const std::string item_name = item.path().filename().string();
    const std::size_t item_dot = item_name.rfind('.');
    if (item_dot == std::string::npos || LowerCase(item_name.substr(item_dot)) != ".x") continue;
    const std::string item_path = target + "/" + item_name;
    if (IsRegularFile(item_path)) nested.push_back(item_path);
  }
  for (const std::string& inner : nested) UnpackNestedAt(inner, depth + 1, budget);
  RemoveFile(archive);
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
  const std::string directory = DirectoryOf(archive);
  Extract(archive, directory, false, budget);
  // The graphics are required: without gfx.x the reader reports the missing archive.
  Extract(directory + "gfx.x", directory + "Graphics", false, budget);
  RemoveFile(directory + "gfx.x");
  if (Exists(directory + "snd.x")) {
    Extract(directory + "snd.x", directory + "Sounds", false, budget);
    RemoveFile(directory + "snd.x");
  }
  if (Exists(directory + "Additional.x")) UnpackNestedAt(directory + "Additional.x", 0, budget);
}

void UnpackNested(const std::string& archive, const ExtractLimits& limits) {
  ExtractBudget budget(limits);
  UnpackNestedAt(archive, 0, budget);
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
