/*
 * Loads the web module at most once through the loader set beforehand, remembering a failure so
 * that later calls return null without trying again, and configures the module with the pending
 * settings before each view is made.
 */
#include "qt/qt_web_module.h"

#include "base/pending_files.h"
#include "qt/qt_guard.h"

namespace kib::qt {

namespace {

std::function<WebEngineModule*()>& Loader() {
  static std::function<WebEngineModule*()> loader;
  return loader;
}

WebEngineModule* loaded = nullptr;
bool load_failed = false;

}  // namespace

void SetWebEngineLoader(std::function<WebEngineModule*()> loader) { Loader() = std::move(loader); }

WebEngineSettings& PendingWebEngineSettings() {
  static WebEngineSettings settings;
  return settings;
}

WebEngineModule* LoadedWebEngine() { return loaded; }

WebEngineModule* LoadWebEngine() {
  if (loaded || load_failed) return loaded;
  if (Loader()) loaded = Loader()();
  if (!loaded) {
    load_failed = true;
    // When a loader exists it says why it failed; only a missing loader is reported here.
    if (!Loader()) ReportError("this program has no web engine: pages cannot show");
  }
  return loaded;
}

std::unique_ptr<platform::WebView> CreateEngineWebView(QWidget* parent) {
  WebEngineModule* web = LoadWebEngine();
  if (!web) return nullptr;
  // The web side keeps its own copy of these; it sees them as they are now.
  WebEngineSettings settings = PendingWebEngineSettings();
  settings.verbose = Verbose();
  settings.report_error = CurrentErrorReporter();
  settings.pending_files = PendingFiles::Current();
  // Configure runs before every view, not only the first.
  web->Configure(settings);
  return web->CreateWebView(parent);
}

}  // namespace kib::qt
