#pragma once
// kibpack --portable: a folder that runs on a Linux desktop without Qt. The
// start file is the packed browser itself, named after the browser; beside
// it the Qt libraries and every library they need beyond the desktop's base
// (IsBaseLibrary), the Qt plugins, the web engine's helper process, its
// resources and locales, and a qt.conf that points Qt there:
//
//   OUT/<name>         the packed browser: it looks for libraries in lib/
//   OUT/qt.conf        Qt's folders, relative to OUT
//   OUT/lib/           libraries (each looks for its own in lib/)
//   OUT/plugins/       Qt plugins
//   OUT/libexec/       QtWebEngineProcess (with a qt.conf of its own)
//   OUT/resources/     the web engine's data
//   OUT/translations/qtwebengine_locales/
//
// Nothing is unpacked at start but the project, as with every packed
// browser. Library search paths are written into the files themselves
// (patchelf), not into the environment, so that programs the browser starts
// do not inherit them.

#include "project_packer.h"
#include "publish_files.h"
#include "publish_info.h"

namespace kib::pack {

struct PortableOptions {
  PackOptions pack;  // the output is the folder
  PublishInfo info;
  std::string qt_helper;
  Warn warn;
};

// Writes the folder pack.output through "<output>.part" and replaces an
// earlier portable build there; refuses to replace anything else.
void BuildPortable(const PortableOptions& options);

}  // namespace kib::pack
