#pragma once
// Names written in a project use Windows conventions ("Graphics\skin.bmp",
// any letter case). These helpers turn them into paths of this file system.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kib {

// "\" becomes "/"; a drive letter or a leading separator makes it absolute.
std::string NormalizeSeparators(std::string_view name);

// Finds the file that `name` means: the exact path when it exists, otherwise
// each component matched ignoring case. Relative names are taken against
// `base_dir` (the data directory). Nothing when no such file exists.
std::optional<std::filesystem::path> ResolveProjectPath(std::string_view base_dir,
                                                        std::string_view name);

// True when the name resolves to an existing file (relative to the process's
// current directory when `base_dir` is empty).
bool ProjectFileExists(std::string_view base_dir, std::string_view name);

// While one of these lives, ResolveProjectPath on this thread reads each
// directory it has to search once and answers from what it read. For bursts
// of look-ups during which the files stay as they are, such as a project load
// that names thousands of pictures, most of them perhaps missing: without it,
// each missing name reads its directories again. Scopes may nest; the
// innermost one serves.
class DirectoryListingScope {
 public:
  DirectoryListingScope();
  ~DirectoryListingScope();
  DirectoryListingScope(const DirectoryListingScope&) = delete;
  DirectoryListingScope& operator=(const DirectoryListingScope&) = delete;

  struct Listings;

 private:
  std::unique_ptr<Listings> listings_;
  Listings* outer_;
};

}  // namespace kib
