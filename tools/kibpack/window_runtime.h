#pragma once
// What the windowed browser needs at run time besides the executable: the
// window module it carries, the Qt plugins it loads, the web engine's helper
// process with its resources and locales, and every shared library all of
// these link. Found from the Qt the engine was built with (kibpack-qt) and
// from the dynamic loader's own answer (ldd), not from a fixed list.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kib::pack {

struct QtPaths {
  std::string libraries;
  std::string plugins;
  std::string libexecs;
  std::string data;
  std::string translations;
  std::string version;
};

struct WindowRuntime {
  QtPaths qt;
  std::string module;                  // the window module, copied out of the engine
  std::string web_module;              // the web engine module, likewise
  std::string sound_module;            // the audio player module, likewise
  std::vector<std::string> plugins;    // relative to qt.plugins, "platforms/libqxcb.so"
  std::string helper_process;          // QtWebEngineProcess
  std::vector<std::string> resources;  // the engine's .pak and data files
  std::string locales;                 // the folder of the engine's locale files
  // soname -> file, for every library the modules, the plugins and the helper
  // process load (directly or through each other).
  std::map<std::string, std::string> libraries;
};

// `engine` is the kibrowser executable, `qt_helper` kibpack-qt, `scratch` a
// private folder for the module's copy. Plugins whose libraries are not all
// installed are left out with a warning. Throws kib::Error when the engine
// carries no window module or a needed file is missing.
WindowRuntime FindWindowRuntime(const std::string& engine, const std::string& qt_helper, const std::string& scratch,
                                const std::function<void(const std::string&)>& warn);

// The libraries that every Linux desktop has and that a portable build
// therefore takes from the system: the C and C++ run-time libraries, the X,
// GL and DRM client libraries, fontconfig, freetype, expat, zlib and the
// sound library. They belong to the system (the GL drivers and the X server
// must match them), so carrying them would do harm.
bool IsBaseLibrary(const std::string& soname);

// soname -> file, as `ldd file` lists them; names that are "not found" map
// to an empty file.
std::map<std::string, std::string> ParseLdd(const std::string& output);

}  // namespace kib::pack
