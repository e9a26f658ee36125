#pragma once
// Listing and extracting archives and packaged executables for kibpack.

#include <ostream>
#include <string>

namespace kib::pack {

// One line per entry: method, size, stored path and name. For a packaged
// executable the outer archive is listed, and the inner archives (*.x)
// below it, indented.
void ListArchive(const std::string& file, std::ostream& out);

// A packaged executable is unpacked as the browser does at start (the
// project's files, Graphics/, Sounds/, Additional/); a plain archive is
// extracted with its stored paths.
void ExtractArchive(const std::string& file, const std::string& directory);

}  // namespace kib::pack
