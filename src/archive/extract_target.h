#pragma once
// Where an archive entry lands when it is extracted.

#include <string>
#include <string_view>

#include "archive/archive_format.h"

namespace kib {

struct ExtractTarget {
  std::string directory;  // created with its parents before the file is written
  std::string file;       // directory + "/" + the entry's file name
};

// The entry's name and stored path as UTF-8 (Windows-1252 when the stored
// bytes are not valid UTF-8), the path with "/" separators.
std::string EntryFileName(const ArchiveEntry& entry);
std::string EntryDirectory(const ArchiveEntry& entry);

// The destination, followed (when `with_path`) by the entry's stored path;
// separators that follow each other are merged into one, and a trailing one
// is dropped. An empty destination has no sensible target. Throws ArchiveError "Unable to create destination path" when
// the result would leave the destination: a ".." component, a path that is
// absolute in its own right ("/etc/", "\\server\", "C:\"), a file name that
// is empty, "." or "..", or holds a separator, or a NUL byte anywhere. An
// empty result is refused the same way (it would mean the root directory).
ExtractTarget ResolveExtractTarget(std::string_view destination, const ArchiveEntry& entry,
                                   bool with_path);

// True when `path` is `root` or lies below it, comparing the two after "."
// and ".." components are resolved (lexically: symbolic links are not
// looked at; extraction creates none).
bool IsWithinDirectory(std::string_view root, std::string_view path);

// The folder a nested archive unpacks into: beside it, named after it
// without its extension ("help.x" -> "help"). Throws ArchiveError "Unable to
// create destination path" when that name is no folder of its own below the
// archive's folder (".x", "..x", "...x" would give the folder itself or its
// parent).
std::string NestedArchiveTarget(std::string_view archive);

}  // namespace kib
