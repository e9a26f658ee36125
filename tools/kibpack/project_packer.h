#pragma once
// Packs a project folder into a copy of the engine executable: the folder's
// top-level files (Config.KIB, start pages, ...) go into the outer archive,
// Graphics/ becomes gfx.x, Sounds/ snd.x and Additional/ (with its stored
// paths) Additional.x, each an inner archive stored in the outer one.

#include <cstdint>
#include <functional>
#include <string>

#include "archive/zlb_archive.h"
#include "base/error.h"

namespace kib::pack {

// The outer archive's entry that holds the browser's icon; the window module
// shows it as the windows' icon.
inline constexpr const char* kIconEntry = "kibrowser-icon.png";

struct PackOptions {
  std::string project_dir;
  std::string engine;  // the executable to copy
  std::string output;
  TFileCompressionLevel level = TFileCompressionLevel::fcDefault;
  // A PNG picture stored as kIconEntry: the browser's window icon.
  std::string icon_png;
  // The browser opens developer tools when started with --devtools (an
  // empty kDevToolsEntry); without it, it refuses to.
  bool devtools = false;
  // Called for every file packed with the bytes done so far and in total.
  std::function<void(const std::string& file, std::uint64_t done, std::uint64_t total)> on_file;
  // Called for files and folders that are left out, with the reason.
  std::function<void(const std::string& message)> on_warning;
  // A left-out folder that pages refer to is only a warning.
  bool allow_errors = false;
  // The engine is copied with its debug information (-o only; the Debian
  // package and the portable folder always go without).
  bool keep_debug = false;
};

// A folder that would be left out of the package while pages refer to it:
// an error of the project, which breaks only once published.
class LeftOutFolderError : public Error {
 public:
  using Error::Error;
};

// Throws kib::Error with a message for the user on any failure; the output
// file is then not left behind.
void PackProject(const PackOptions& options);

}  // namespace kib::pack
