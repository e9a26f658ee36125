#include "archive/extract_target.h"

#include <cctype>

#include "archive/archive_error.h"
#include "base/text.h"

namespace kib {

namespace {

[[noreturn]] void RefusePath() { throw ArchiveError("Unable to create destination path"); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// A stored path is relative to the destination. One leading backslash is
// tolerated (writers have produced "\sub\"; it merges with the destination's
// separator), but forms that name another root are refused, as is any ".."
// component.
void CheckStoredPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) RefusePath();
  if (!path.empty() && path[0] == '/') RefusePath();
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) RefusePath();
  if (HasDriveLetter(path)) RefusePath();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    if (component == "..") RefusePath();
    if (HasDriveLetter(component)) RefusePath();
    start = end + 1;
  }
}

void CheckFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") RefusePath();
  for (const char c : name) {
    if (c == '\0' || IsSeparator(c)) RefusePath();
  }
}

std::string MergeSeparators(std::string_view path) {
  std::string merged;
  merged.reserve(path.size());
  for (const char c : path) {
    if (c == '/' && !merged.empty() && merged.back() == '/') continue;
    merged += c;
  }
  if (!merged.empty() && merged.back() == '/') merged.pop_back();
  return merged;
}

}  // namespace

std::string EntryFileName(const ArchiveEntry& entry) { return DecodeProjectText(entry.name); }

std::string EntryDirectory(const ArchiveEntry& entry) {
  std::string path = DecodeProjectText(entry.path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

ExtractTarget ResolveExtractTarget(std::string_view destination, const ArchiveEntry& entry,
                                   bool with_path) {
  if (destination.empty() || destination.find('\0') != std::string_view::npos) RefusePath();
  const std::string name = EntryFileName(entry);
  CheckFileName(name);
  std::string joined(destination);
  if (with_path) {
    CheckStoredPath(entry.path);
    // The separator between the two keeps "dir" + "sub\" from becoming "dirsub".
    joined += '/';
    joined += EntryDirectory(entry);
  }
  ExtractTarget target;
  target.directory = MergeSeparators(joined);
  // "/" alone merges to nothing: that would extract into the root directory.
  if (target.directory.empty()) RefusePath();
  target.file = target.directory + "/" + name;
  return target;
}

}  // namespace kib
