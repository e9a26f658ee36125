#include "archive/extract_target.h"

#include <cctype>
#include <vector>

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

// The components of a path with "." dropped and ".." taking one back; a
// ".." that would climb above the start is kept, so it never matches a root.
std::vector<std::string_view> NormalComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    if (component == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else {
        parts.push_back(component);
      }
    } else if (!component.empty() && component != ".") {
      parts.push_back(component);
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool IsWithinDirectory(std::string_view root, std::string_view path) {
  if (root.empty() || path.empty()) return false;
  if (IsSeparator(root[0]) != IsSeparator(path[0])) return false;
  const auto root_parts = NormalComponents(root);
  const auto path_parts = NormalComponents(path);
  if (path_parts.size() < root_parts.size()) return false;
  for (std::size_t i = 0; i < root_parts.size(); ++i) {
    if (root_parts[i] != path_parts[i]) return false;
  }
  for (std::size_t i = root_parts.size(); i < path_parts.size(); ++i) {
    if (path_parts[i] == "..") return false;
  }
  return true;
}

std::string NestedArchiveTarget(std::string_view archive) {
  const std::size_t slash = archive.rfind('/');
  const std::string_view directory = slash == std::string_view::npos ? std::string_view() : archive.substr(0, slash + 1);
  const std::string_view name = archive.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  CheckFileName(stem);
  std::string target(directory);
  target += stem;
  const std::string_view parent = directory.empty() ? std::string_view(".") : directory;
  if (!IsWithinDirectory(parent, target) || NormalComponents(target).size() <= NormalComponents(parent).size()) {
    RefusePath();
  }
  return target;
}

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
  try {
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
    // The checks above refuse every form known to climb out; this one holds
    // whatever the parts were.
    if (!IsWithinDirectory(destination, target.directory)) RefusePath();
    target.file = target.directory + "/" + name;
    return target;
  } catch (const ArchiveError&) {
    // The author has to find the entry in the archive: name it, with the rule it breaks.
    std::string stored = with_path ? std::string(DecodeProjectText(entry.path)) : std::string();
    stored += DecodeProjectText(entry.name);
    for (char& c : stored) {
      if (c == '\0') c = '?';
    }
    throw ArchiveError("Unable to create destination path: \"" + stored +
                       "\" would not stay inside the folder it is unpacked into (no \"..\", absolute path, "
                       "drive letter or empty name)");
  }
}

}  // namespace kib
