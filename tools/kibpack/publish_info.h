#pragma once
// How a published browser presents itself: its name (the executable's file
// name, which is also its window title and class, and the Debian package's
// name), version, maintainer, one-line summary and icon.

#include <string>

namespace kib::pack {

struct PublishInfo {
  std::string name;  // as people read it, in menus
  std::string file_name;  // the executable and package name: [a-z0-9][a-z0-9+.-]+
  std::string version;
  std::string maintainer;  // "Name <address>"
  std::string summary;
  std::string icon;  // the author's picture file; empty: the engine's own icon
};

struct PublishOptions {
  std::string name, version, maintainer, summary, icon;
};

// Fills what the options leave open: the name from the output's file name
// (without ".deb"), else from the project folder's; version 1.0; the
// maintainer from DEBFULLNAME/DEBEMAIL (or NAME/EMAIL, as Debian's tools do),
// else the user at this host; a summary from the name. Throws kib::Error when
// a value cannot be used (a version Debian refuses, an icon that is not there).
PublishInfo ResolvePublishInfo(const PublishOptions& options, const std::string& project_dir,
                               const std::string& output);

// `text` as a Debian package and file name: lower case, letters, digits,
// "+", "-" and "."; other runs of characters become one "-". Empty when
// fewer than two characters remain.
std::string PackageName(const std::string& text);

// The freedesktop desktop entry that starts the browser with `exec` (already
// quoted as the Exec key wants it) and shows icon `icon`.
std::string DesktopEntry(const PublishInfo& info, const std::string& exec, const std::string& icon);

}  // namespace kib::pack
