#pragma once
// The windowed browser lives in a module of its own, carried inside the
// kibrowser executable, so that the console modes (--check, --help,
// --version) start without mapping the window toolkit and the web engine.
// The module is linked from the same sources with the same compiler as the
// executable and shares its C++ runtime, so the one call between them may
// pass C++ types.

#include <string>

#include "windowed_run.h"

// The module's exported symbols: the environment settled first, then the run.
#define KIB_WINDOW_PREPARE_ENTRY "kib_prepare_windowed"
#define KIB_WINDOW_MODULE_ENTRY "kib_run_windowed"
// The web engine module's (qt/qt_web_module.h names it for the window side).
#define KIB_WEB_MODULE_ENTRY "kib_web_engine_module"
// The audio player module's (qt/qt_audio_module.h names it for the window side).
#define KIB_SOUND_MODULE_ENTRY "kib_audio_player"

namespace kib {

using PrepareWindowedEntry = bool (*)(const WindowedRunOptions* options, std::string* error);
using RunWindowedEntry = int (*)(int* argc, char** argv, const WindowedRunOptions* options);

// The window module's entries (windowed_run.h): `prepare` before the
// program starts any thread, `run` after.
struct WindowModule {
  PrepareWindowedEntry prepare = nullptr;
  RunWindowedEntry run = nullptr;
};

// Loads the module carried in this executable and returns its entries. When
// that fails, returns null entries and sets `error` to a message that says
// what was tried and why it failed; when the dynamic loader refused the
// module for a library it needs, `loader_error` is the loader's message.
WindowModule LoadWindowModule(std::string& error, std::string& loader_error);

// The web engine's module, carried the same way: the window module loads
// it once the skin is on the screen. Returns its entry (a
// qt::WebEngineModuleEntry), or null as LoadWindowModule does.
void* LoadWebModule(std::string& error, std::string& loader_error);

// The audio player's module, carried the same way: the window module loads
// it on a thread of its own while the skin comes up. Returns its entry (a
// qt::AudioPlayerEntry), or null as LoadWindowModule does.
void* LoadSoundModule(std::string& error, std::string& loader_error);

}  // namespace kib
