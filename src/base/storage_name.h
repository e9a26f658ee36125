#pragma once
// The name under which a browser keeps what is its own between runs: its
// settings, its web storage, cookies, cache and permissions.

#include <string>
#include <string_view>

namespace kib {

// A published browser (its project packed into it or beside it) is its own
// application: its file name. A project the engine runs from a folder is
// named after that folder, with a short digest of the folder's full path, so
// that two projects never share what they keep even when their folders
// share a name. Only letters, digits, ".", "_" and "-" are kept.
std::string BrowserStorageName(std::string_view executable_name, bool own_project,
                               std::string_view data_dir);

}  // namespace kib
