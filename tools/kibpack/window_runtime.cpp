/*
 * Gathers what a windowed browser needs at run time from the build machine. FindWindowRuntime
 * writes the engine's three embedded modules into a scratch folder and asks kibpack-qt where Qt
 * lives. It then runs ldd on the modules, the chosen Qt plugins and the web engine's helper
 * process, and collects every shared library they load into one map from name to file. Missing
 * libraries of the modules or the X platform plugin, or a missing helper, resources or locales
 * folder, end in kib::Error; other plugins that lack libraries are only left out with a warning.
 * IsBaseLibrary tells, by prefix, which libraries are counted as part of the system.
 */
#include "window_runtime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/error.h"
#include "command.h"
#include "embedded_module.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {

// The plugin folders the browser loads from: the X platform and its GL
// integrations, picture formats and icon engines (skins and page icons),
// sound output (Qt's media backends), TLS for https, keyboard input methods
// and desktop themes (file dialogs). Other media backends than the first
// found are left out: the browser only plays wave files.
constexpr const char* kPluginFolders[] = {"xcbglintegrations", "imageformats", "iconengines", "tls",
                                          "platforminputcontexts", "platformthemes"};
// Unlike the other plugins, this one is required: its absence and its missing libraries both
// throw.
constexpr const char* kPlatformPlugin = "platforms/libqxcb.so";
// Order matters: only the first one installed is taken.
constexpr const char* kMediaPlugins[] = {"multimedia/libgstreamermediaplugin.so",
                                         "multimedia/libffmpegmediaplugin.so"};

QtPaths QueryQtPaths(const std::string& qt_helper) {
  QtPaths paths;
  // kibpack-qt prints one "key=value" line per path. The value is everything after the first "=",
  // and lines without "=" or with unknown keys are skipped.
  std::istringstream lines(RunOrThrow({qt_helper, "--paths"}));
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "libraries") paths.libraries = value;
    else if (key == "plugins") paths.plugins = value;
    else if (key == "libexecs") paths.libexecs = value;
    else if (key == "data") paths.data = value;
    else if (key == "translations") paths.translations = value;
    else if (key == "version") paths.version = value;
  }
  // Only these two paths are required here. An empty data or translations path shows up later,
  // when the resources or locales folder built from it is not found.
  if (paths.plugins.empty() || paths.libexecs.empty()) throw Error(qt_helper + " --paths did not name Qt's folders");
  return paths;
}

// ParseLdd leaves the file empty for "not found", so these are the names that ldd could not
// resolve.
std::vector<std::string> MissingOf(const std::map<std::string, std::string>& libraries) {
  std::vector<std::string> missing;
  for (const auto& [name, file] : libraries) {
    if (file.empty()) missing.push_back(name);
  }
  return missing;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  // {"a", "b"} gives "a, b".
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// "\tlibQt6Core.so.6 => /usr/lib/libQt6Core.so.6 (0x...)" gives the name libQt6Core.so.6 mapped to
// its path; "libfoo.so.1 => not found" maps libfoo.so.1 to "". If a name repeats, its last line
// wins.
std::map<std::string, std::string> ParseLdd(const std::string& output) {
  std::map<std::string, std::string> libraries;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;  // the vdso and the loader itself
    const auto start = line.find_first_not_of(" \t");
    const std::string name = line.substr(start, arrow - start);
    std::string file = line.substr(arrow + 4);
    if (file.rfind("not found", 0) == 0) {
      file.clear();
    } else {
      // Cuts off the load address in parentheses, which ldd prints after the path.
      const auto address = file.rfind(" (0x");
      if (address != std::string::npos) file.erase(address);
    }
    libraries[name] = file;
  }
  return libraries;
}

// Each entry is a prefix; the trailing dot in "libc.so." keeps it from matching "libcrypto.so.3",
// while "ld-linux" matches loaders of any architecture.
bool IsBaseLibrary(const std::string& soname) {
  static const char* const kBase[] = {
      // The C library and its parts, the loader, the C++ run time.
      "libc.so.", "libm.so.", "libdl.so.", "libpthread.so.", "librt.so.", "libresolv.so.", "libutil.so.",
      "libanl.so.", "libnsl.so.", "ld-linux", "libgcc_s.so.", "libstdc++.so.",
      // The X and GL client libraries and what drivers share with them.
      "libX11.so.", "libX11-xcb.so.", "libxcb.so.", "libGL.so.", "libGLX.so.", "libGLdispatch.so.",
      "libEGL.so.", "libOpenGL.so.", "libgbm.so.", "libdrm.so.",
      // Fonts, XML for fontconfig, compression, sound.
      "libfontconfig.so.", "libfreetype.so.", "libexpat.so.", "libz.so.", "libasound.so."};
  return std::any_of(std::begin(kBase), std::end(kBase),
                     [&](const char* prefix) { return soname.rfind(prefix, 0) == 0; });
}

WindowRuntime FindWindowRuntime(const std::string& engine, const std::string& qt_helper, const std::string& scratch,
                                const std::function<void(const std::string&)>& warn) {
  WindowRuntime runtime;
  // Each of the three modules has to be present and non-empty before anything is written.
  const auto module = FindEmbeddedModule(engine, "kib_run_windowed");
  if (!module || module->empty()) {
    throw Error("The engine " + engine + " carries no window module (a build without the windowed browser?)");
  }
  const auto web_module = FindEmbeddedModule(engine, "kib_web_engine_module");
  if (!web_module || web_module->empty()) throw Error("The engine " + engine + " carries no web engine module");
  const auto sound_module = FindEmbeddedModule(engine, "kib_audio_player");
  if (!sound_module || sound_module->empty()) throw Error("The engine " + engine + " carries no audio player module");
  runtime.module = scratch + "/kibrowser-window.so";
  runtime.web_module = scratch + "/kibrowser-web.so";
  runtime.sound_module = scratch + "/kibrowser-sound.so";
  // Each path is paired with a pointer to the module's bytes; the modules are written as .so files
  // so that ldd can read them.
  for (const auto& [file, bytes] : {std::pair{runtime.module, &*module}, std::pair{runtime.web_module, &*web_module},
                                    std::pair{runtime.sound_module, &*sound_module}}) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!out) throw Error("Unable to write " + file);
  }
  runtime.qt = QueryQtPaths(qt_helper);

  // insert never overwrites, so the first file that names a library decides its path. Only this
  // file's own map is returned, so each caller can check its missing libraries separately.
  auto add_libraries = [&](const std::string& file) {
    const auto found = ParseLdd(RunOrThrow({"ldd", file}));
    runtime.libraries.insert(found.begin(), found.end());
    return found;
  };
  const auto module_libraries = add_libraries(runtime.module);
  // The modules are checked in order (window, web engine, audio player), and the first one with
  // unresolved libraries throws.
  if (const auto missing = MissingOf(module_libraries); !missing.empty()) {
    throw Error("The window module needs libraries that are not installed here: " + JoinNames(missing));
  }
  if (const auto missing = MissingOf(add_libraries(runtime.web_module)); !missing.empty()) {
    throw Error("The web engine module needs libraries that are not installed here: " + JoinNames(missing));
  }
  if (const auto missing = MissingOf(add_libraries(runtime.sound_module)); !missing.empty()) {
    throw Error("The audio player module needs libraries that are not installed here: " + JoinNames(missing));
  }

  const fs::path plugins(runtime.qt.plugins);
  // The candidates are the platform plugin first, then at most one media plugin, then each
  // folder's .so files sorted by name, so the plugin list comes out in the same order on every
  // run.
  std::vector<std::string> candidates = {kPlatformPlugin};
  for (const char* media : kMediaPlugins) {
    if (fs::is_regular_file(plugins / media)) {
      candidates.push_back(media);
      break;
    }
  }
  for (const char* folder : kPluginFolders) {
    std::error_code ignored;
    std::vector<std::string> files;
    // With the error_code overload, a folder this Qt lacks simply yields no files instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(plugins / folder, ignored)) {
      if (entry.is_regular_file() && entry.path().extension() == ".so") {
        files.push_back(std::string(folder) + "/" + entry.path().filename().string());
      }
    }
    std::sort(files.begin(), files.end());
    candidates.insert(candidates.end(), files.begin(), files.end());
  }
  // This check comes before any ldd call, so a missing platform plugin is reported as missing
  // rather than as an ldd failure.
  if (!fs::is_regular_file(plugins / kPlatformPlugin)) {
    throw Error(std::string("The X platform plugin is missing: ") + (plugins / kPlatformPlugin).string());
  }
  // A plugin's libraries join the map only when all of them resolve, so a left-out plugin brings
  // none of its libraries along.
  for (const std::string& plugin : candidates) {
    const auto found = ParseLdd(RunOrThrow({"ldd", (plugins / plugin).string()}));
    if (const auto missing = MissingOf(found); !missing.empty()) {
      if (plugin == kPlatformPlugin) throw Error("The X platform plugin needs " + JoinNames(missing));
      if (warn) warn("left out the Qt plugin " + plugin + ": it needs " + JoinNames(missing));
      continue;
    }
    runtime.plugins.push_back(plugin);
    runtime.libraries.insert(found.begin(), found.end());
  }

  runtime.helper_process = runtime.qt.libexecs + "/QtWebEngineProcess";
  if (!fs::is_regular_file(runtime.helper_process)) {
    throw Error("The web engine's helper process is not installed: " + runtime.helper_process);
  }
  // The helper process's libraries are merged into the map; the returned map is not needed here.
  add_libraries(runtime.helper_process);
  for (const auto& entry : fs::directory_iterator(runtime.qt.data + "/resources")) {
    if (entry.is_regular_file()) runtime.resources.push_back(entry.path().string());
  }
  // Sorting gives a stable order; at least one resource file is required.
  std::sort(runtime.resources.begin(), runtime.resources.end());
  if (runtime.resources.empty()) throw Error("The web engine's resources are missing in " + runtime.qt.data + "/resources");
  // The locales folder is only checked to be a directory; its contents are not listed.
  runtime.locales = runtime.qt.translations + "/qtwebengine_locales";
  if (!fs::is_directory(runtime.locales)) throw Error("The web engine's locales are missing: " + runtime.locales);
  return runtime;
}

}  // namespace kib::pack
