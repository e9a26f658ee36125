#pragma once
// The web engine's part of the platform: web views on Qt WebEngine. The
// windowed browser carries it as a module of its own and loads it once the
// skin is on the screen, so that the first frame waits neither for the
// engine's libraries nor for the graphics stack they bring up. The window
// side reaches it only through this interface (both sides are built by the
// same compiler against the same C++ runtime, so C++ types cross).

#include <functional>
#include <memory>
#include <string>

#include "platform/web_view.h"
#include "qt/qt_guard.h"

class QWidget;

namespace kib {
class PendingFiles;
}

namespace kib::qt {

// What the web side takes over from the window side before it makes views.
struct WebEngineSettings {
  bool verbose = false;
  ErrorReporter report_error;   // where the web side's errors go
  std::string profile_name;     // keeps cookies and cache under this name; empty: in memory only
  bool page_menus = true;       // views offer the engine's right-click menu
  bool devtools = false;        // F12 in a view opens its page's developer tools
  std::string data_dir;         // pages read files only below this directory
  // Pages composited in software, with no graphics context in this process;
  // else the engine draws through the toolkit's accelerated (GPU) path.
  bool software = false;
  // The files a packed project is still unpacking, which the pages' requests
  // wait for (each module keeps its own current one); none when all is there.
  PendingFiles* pending_files = nullptr;
};

class WebEngineModule {
 public:
  virtual ~WebEngineModule() = default;
  // Applies to views made from then on (the profile only before the first).
  virtual void Configure(const WebEngineSettings& settings) = 0;
  virtual std::unique_ptr<platform::WebView> CreateWebView(QWidget* parent) = 0;
  // Makes a top-level widget, before it is first shown, a window the
  // engine's accelerated views can go into without the window being made
  // again when the first of them arrives.
  virtual void PrepareAcceleratedWindow(QWidget* window) = 0;
};

// The web module's one exported symbol: a function returning its instance.
#define KIB_WEB_MODULE_ENTRY "kib_web_engine_module"
using WebEngineModuleEntry = WebEngineModule* (*)();

// How the platform gets the module; returns null (after saying why) when it
// cannot load. Set once, before the platform exists.
void SetWebEngineLoader(std::function<WebEngineModule*()> loader);

// What the platform hands the module (QtPlatform sets it).
WebEngineSettings& PendingWebEngineSettings();

// The module once loaded, else null.
WebEngineModule* LoadedWebEngine();
// Loads the module now unless it is loaded or has failed to load already.
WebEngineModule* LoadWebEngine();

// A web view of the module, configured with the pending settings; null
// when the module cannot load.
std::unique_ptr<platform::WebView> CreateEngineWebView(QWidget* parent);

// The pages' address for "home" and "search" (a web search page, as a
// browser's search button opens).
inline constexpr const char* kHomePage = "about:blank";
inline constexpr const char* kSearchPage = "https://duckduckgo.com/";

}  // namespace kib::qt
