/*
 * Builds the portable folder in a partial directory and moves it into place only when it is
 * complete. Build packs the browser from a lean engine whose search path leads to lib/. It then
 * copies the non-base libraries that FindWindowRuntime reports, the NSS modules, the Qt plugins,
 * the helper process, resources and locales. Each copied binary's search path is rewritten with
 * patchelf relative to where it lands. The qt.conf files and the marker come last. BuildPortable
 * refuses to replace a folder without the marker and removes the partial directory on any failure.
 */
#include "portable_builder.h"

#include <filesystem>

#include "base/error.h"
#include "command.h"
#include "scratch_directory.h"
#include "window_runtime.h"

namespace kib::pack {

namespace fs = std::filesystem;

namespace {

// Marks a folder as kibpack's portable build, which a new build may replace.
constexpr const char* kMarker = ".kibrowser-portable";

// Every path is relative to Prefix ".", the folder that holds this qt.conf.
constexpr const char* kQtConf =
    "[Paths]\n"
    "Prefix = .\n"
    "Libraries = lib\n"
    "Plugins = plugins\n"
    "LibraryExecutables = libexec\n"
    "Data = .\n"
    "Translations = translations\n";

// The helper process reads Qt's folders from a qt.conf beside itself.
constexpr const char* kHelperQtConf =
    "[Paths]\n"
    "Prefix = ..\n"
    "Libraries = lib\n"
    "Plugins = plugins\n"
    "LibraryExecutables = libexec\n"
    "Data = .\n"
    "Translations = translations\n";

// Replaces the file's library search path; the loader expands $ORIGIN to the folder holding the
// file.
void SetSearchPath(const std::string& file, const std::string& path) {
  RunOrThrow({"patchelf", "--set-rpath", path, file});
}

void Build(const PortableOptions& options, const std::string& out) {
  const PublishInfo& info = options.info;
  RequireProgram("patchelf", "patchelf", "kibpack --portable");
  const ScratchDirectory scratch;
  const WindowRuntime runtime = FindWindowRuntime(options.pack.engine, options.qt_helper, scratch / "", options.warn);

  // The engine: its own search path (DT_RPATH, which also serves the window
  // module it loads from memory) leads to lib/.
  const std::string lean = scratch / "engine";
  CopyLeanEngine(options.pack.engine, lean, options.warn);
  RunOrThrow({"patchelf", "--force-rpath", "--set-rpath", "$ORIGIN/lib", lean});
  PackOptions pack = options.pack;
  pack.engine = lean;
  pack.output = out + "/" + info.file_name;
  fs::create_directories(out);
  if (!info.icon.empty()) {
    const auto icons = MakeIconSizes(options.qt_helper, info.icon, scratch / "icons");
    pack.icon_png = icons.at(256);
    CopyFileTo(pack.icon_png, out + "/" + info.file_name + ".png", 0644);
  }
  PackProject(pack);

  for (const auto& [name, file] : runtime.libraries) {
    if (IsBaseLibrary(name)) continue;
    const std::string target = out + "/lib/" + name;
    CopyFileTo(file, target, 0644);
    // Each copied library finds the others beside itself in lib/.
    SetSearchPath(target, "$ORIGIN");
    // NSS loads its crypto modules by name from a folder beside itself.
    if (name.rfind("libnss3.so", 0) == 0) {
      // `canonical` follows symlinks, so the nss folder is looked for beside the real library
      // file. A missing folder yields no entries, because its error is ignored.
      const fs::path modules = fs::path(fs::canonical(file)).parent_path() / "nss";
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(modules, ignored)) {
        if (!entry.is_regular_file()) continue;
        const std::string module = out + "/lib/nss/" + entry.path().filename().string();
        CopyFileTo(entry.path().string(), module, 0644);
        // Modules in lib/nss look one level up, in lib/, for the libraries they need.
        if (entry.path().extension() == ".so") SetSearchPath(module, "$ORIGIN/..");
      }
    }
  }
  for (const auto& plugin : runtime.plugins) {
    const std::string target = out + "/plugins/" + plugin;
    CopyFileTo(runtime.qt.plugins + "/" + plugin, target, 0644);
    // For a plugin stored one folder below plugins/, two levels up and then lib reaches OUT/lib.
    SetSearchPath(target, "$ORIGIN/../../lib");
  }
  CopyFileTo(runtime.helper_process, out + "/libexec/QtWebEngineProcess", 0755);
  SetSearchPath(out + "/libexec/QtWebEngineProcess", "$ORIGIN/../lib");
  WriteFileTo(out + "/libexec/qt.conf", kHelperQtConf, 0644);
  for (const auto& resource : runtime.resources) {
    CopyFileTo(resource, out + "/resources/" + fs::path(resource).filename().string(), 0644);
  }
  // Unlike the nss folder, a missing or unreadable locales folder makes this iterator throw, which
  // fails the whole build.
  for (const auto& entry : fs::directory_iterator(runtime.locales)) {
    if (entry.is_regular_file()) {
      CopyFileTo(entry.path().string(),
                 out + "/translations/qtwebengine_locales/" + entry.path().filename().string(), 0644);
    }
  }
  WriteFileTo(out + "/qt.conf", kQtConf, 0644);
  // Written last, so only a finished Build marks the folder. It records the Qt version that was
  // copied.
  WriteFileTo(out + "/" + kMarker, "Qt " + runtime.qt.version + "\n", 0644);
}

}  // namespace

void BuildPortable(const PortableOptions& given) {
  PortableOptions options = given;
  // "FOLDER/" names FOLDER: the partial folder goes beside it, not inside.
  while (options.pack.output.size() > 1 && options.pack.output.back() == '/') options.pack.output.pop_back();
  const fs::path out(options.pack.output);
  if (fs::exists(out) && !fs::exists(out / kMarker)) {
    throw Error(options.pack.output + " exists and is no portable build; choose another folder");
  }
  const std::string partial = options.pack.output + ".part";
  std::error_code ignored;
  // Clears a partial folder left over from an earlier interrupted run.
  fs::remove_all(partial, ignored);
  try {
    Build(options, partial);
  } catch (...) {
    fs::remove_all(partial, ignored);
    throw;
  }
  // The old build is removed only once the new one is complete. If the rename then fails, the old
  // build is already gone.
  fs::remove_all(out, ignored);
  std::error_code error;
  fs::rename(partial, out, error);
  if (error) {
    fs::remove_all(partial, ignored);
    throw Error("Unable to create " + options.pack.output + ": " + error.message());
  }
}

}  // namespace kib::pack
