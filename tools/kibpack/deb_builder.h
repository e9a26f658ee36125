#pragma once
// kibpack --deb: a Debian package of a packed browser. It installs the
// browser as /usr/bin/<name>, a desktop entry, the icon in the freedesktop
// sizes, a manual page and the documentation files Debian asks for. Its
// Depends are worked out by dpkg-shlibdeps from the libraries the window
// module and the Qt plugins it loads really link, plus the packages that
// hold the web engine's helper process, resources and locales, which no
// library links, so that installing the package brings everything.

#include "project_packer.h"
#include "publish_files.h"
#include "publish_info.h"

namespace kib::pack {

struct DebOptions {
  PackOptions pack;  // project, engine, level; the output is the package
  PublishInfo info;
  std::string qt_helper;
  Warn warn;
};

// Writes pack.output (through a ".part" file, so that a failure leaves no
// half package). Throws kib::Error with a message for the author.
void BuildDeb(const DebOptions& options);

}  // namespace kib::pack
