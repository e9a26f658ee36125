#pragma once
// The check kibpack runs before it packs: the same headless load that
// `kibrowser --check` runs, so that a project that cannot load is not
// published.

#include <ostream>
#include <string>

namespace kib::pack {

// Loads the project in `project_dir` without showing anything. Returns false
// when it does not load (the reason goes to `out`); the errors of a project
// that loads go to `out` as well, as FILE:LINE: error: message.
bool CheckBeforePacking(const std::string& project_dir, std::ostream& out);

}  // namespace kib::pack
