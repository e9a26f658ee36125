#pragma once
// The file a project's picture or sound name means: the name as it is (a
// relative name against the current directory), else below the data
// directory, resolving "\" and letter case as project names need.

#include <optional>
#include <string>

namespace kib {

std::optional<std::string> FindProjectFile(const std::string& data_dir, const std::string& name);

}  // namespace kib
