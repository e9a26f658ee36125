#pragma once
// The check kibpack runs before it packs: the same headless load that
// `kibrowser --check` runs, so that a project that cannot load, or has
// errors, is not published by mistake.

#include <ostream>
#include <string>

namespace kib::pack {

enum class GateResult {
  Clean,      // loads; warnings at most
  Errors,     // loads with errors (listed on `out`)
  NotLoaded,  // does not load (the reason and the other problems on `out`)
};

// Loads the project in `project_dir` without showing anything; its errors
// go to `out` as FILE:LINE: error: message.
GateResult CheckBeforePacking(const std::string& project_dir, std::ostream& out);

}  // namespace kib::pack
