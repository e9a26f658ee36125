#pragma once
// Addresses given to a web view (start pages, navigation parameters, typed
// addresses) may be local paths written the Windows way
// ("<_currentdir_>\Pages\Index.HTM", "C:\Docs\a.htm", "Help\A.HTM"). This
// turns such a path into the file it means on this file system; web
// addresses and URLs stay as they are.

#include <string>
#include <string_view>

namespace kib {

// True when `address` starts with a URL scheme ("http:", "file:",
// "javascript:", "about:"); a drive letter ("C:\") is no scheme.
bool HasUrlScheme(std::string_view address);

// The local file that `address` names, with "\" as a separator and each
// component matched ignoring case when the exact name does not exist:
// - an absolute path ("/...", "\...", "C:\...") is taken as it is;
// - a relative path written with "\" is taken against `data_dir`.
// A path that names no existing file keeps its text with "/" separators, so
// that the engine reports it missing. Everything else (URLs, host names,
// plain words) is returned unchanged.
std::string ResolveLocalAddress(std::string_view data_dir, std::string_view address);

}  // namespace kib
