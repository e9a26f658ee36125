#include "graphics/project_file_finder.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/project_path.h"

namespace kib {

namespace {

// Only files count: a name that resolves to a directory (the data directory
// itself for an empty name) is not there.
std::optional<std::string> FileAt(std::string_view base, const std::string& name) {
  auto path = ResolveProjectPath(base, name);
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return path->string();
}

}  // namespace

std::optional<std::string> FindProjectFile(const std::string& data_dir, const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (auto path = FileAt("", name)) return path;
  return FileAt(data_dir, name);
}

}  // namespace kib
