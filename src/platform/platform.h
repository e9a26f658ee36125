#pragma once
// The platform seam: everything the core needs from a windowing system, a web
// engine, sound, settings and the desktop shell. The Qt layer implements it
// for real; the headless platform (src/headless) implements it for the project
// check and for tests. Nothing here includes Qt.

#include <memory>
#include <string>

#include "base/geometry.h"

namespace kib::platform {

class NativeWindow;
class NativeSurface;
class LabelControl;
class EditControl;
class WebView;
class Timer;
class Clock;
class SoundOutput;
class SettingsStore;
class Shell;
class PictureDecoder;
class Dialogs;

enum class EditKind { Simple, Address };

// How the web engine treats what pages leave behind and offer.
struct WebEngineOptions {
  // False: history, cookies, cache and page storage are kept in memory only.
  bool keep_data = true;
  // False: pages show no right-click menu (no "save page", no "view source").
  bool page_menu = true;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // A frameless top-level window that shows a bitmap of the core's and takes
  // a region of the core's as its shape.
  virtual std::unique_ptr<NativeWindow> CreateWindow() = 0;
  // A child surface of a window (image buttons).
  virtual std::unique_ptr<NativeSurface> CreateSurface(NativeWindow& parent) = 0;
  virtual std::unique_ptr<LabelControl> CreateLabel(NativeWindow& parent) = 0;
  virtual std::unique_ptr<EditControl> CreateEdit(NativeWindow& parent, EditKind kind) = 0;
  virtual std::unique_ptr<WebView> CreateWebView(NativeWindow& parent) = 0;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
  // Called before the first web view is made; views made earlier keep what
  // they had. A platform may narrow the options further (a command line that
  // asks for private browsing wins over a project that keeps data).
  virtual void ConfigureWebEngine(const WebEngineOptions& options) { static_cast<void>(options); }

  virtual Clock& clock() = 0;
  virtual SoundOutput& sound() = 0;
  virtual SettingsStore& settings() = 0;
  virtual Shell& shell() = 0;
  virtual PictureDecoder& pictures() = 0;
  virtual Dialogs& dialogs() = 0;

  // The work area of the primary screen and the pointer's screen position.
  virtual Rect ScreenRect() const = 0;
  virtual Point PointerPosition() const = 0;
  // Runs the event loop until Quit (used by the real platform only).
  virtual int Run() = 0;
  virtual void Quit() = 0;
};

}  // namespace kib::platform
