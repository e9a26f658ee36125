#pragma once
// The windowed browser: the project's main window on the Qt platform, run
// until it closes. Only the window module (window_module.h) links this.

#include <string>
#include <vector>

namespace kib {

class PendingFiles;

struct WindowedRunOptions {
  std::string data_dir;                // the project's directory, ending in "/"
  std::vector<std::string> arguments;  // the command-line address, if any
  bool verbose = false;
  // `exit_after_seconds` after the first show the window closes as the user
  // would close it; just before, the screen is saved as PNG to `screenshot`
  // when one is given.
  std::string screenshot;
  int exit_after_seconds = -1;  // < 0: run until the user closes the window
  // Native Wayland even where the session offers an X compatibility server.
  bool prefer_wayland = false;
  // Web data in memory only, whatever the project says.
  bool private_browsing = false;
  // False: no right-click menu in pages, whatever the project says.
  bool page_menu = true;
  // Reload the project when one of its files changes.
  bool watch = false;
  // Pages drawn on the GPU (WebGL, heavy video), through a graphics context
  // made at start; else composited in software, which lets the skin show
  // without the graphics stack.
  bool gpu = false;
  // F12 in a web view opens its page's developer tools in a window.
  bool devtools = false;
  // The name of what the browser keeps between runs (BrowserStorageName),
  // and whether the project is the browser's own (packed or beside it).
  std::string storage_name;
  bool own_project = false;
  // Loads the web engine's module (carried by the executable like the window
  // module) and returns its entry; null, with the reasons as
  // LoadWindowModule gives them, when it cannot.
  void* (*load_web_module)(std::string& error, std::string& loader_error) = nullptr;
  // The files of a packed project still being unpacked (the rest comes on
  // another thread), or none.
  PendingFiles* pending_files = nullptr;
  // Loads the audio player's module the same way (on the sound thread); a
  // null entry means no sounds.
  void* (*load_sound_module)(std::string& error, std::string& loader_error) = nullptr;
};

// Settles everything the toolkit and the web engine read from the process
// environment: the display server to use and the engine's flags. It must run
// before the program starts its first thread. glibc's setenv reallocates the
// environment when it adds a variable and frees the old array, so a getenv
// on another thread at that moment reads freed memory and crashes.
// Returns false, with `error` saying why, when there is no display to use.
bool PrepareWindowed(const WindowedRunOptions& options, std::string& error);

// Runs the browser after PrepareWindowed. Returns the exit code: 0 after a normal close, 1 when start-up failed (the
// message went to stderr and, with a display, to a message box).
int RunWindowed(int& argc, char** argv, const WindowedRunOptions& options);

}  // namespace kib
