#pragma once
// Finds the window module inside an engine executable: kibpack needs it to
// learn what the windowed browser links. The module is a whole shared
// object placed, 64-byte aligned, among the executable's read-only data
// (where the linker may merge it with other data, so no section names it).

#include <optional>
#include <string>

namespace kib::pack {

// The bytes of the first 64-bit ELF shared object embedded in `executable`
// past its own header that exports `entry`; none when there is none. Throws
// kib::Error when the file cannot be read.
std::optional<std::string> FindEmbeddedModule(const std::string& executable, const std::string& entry);

}  // namespace kib::pack
