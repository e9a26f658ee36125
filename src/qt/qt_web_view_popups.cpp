// A view that opens no new windows: its pages' window.open answers null.
//
// The engine decides what window.open returns before the view hears of the
// request, so refusing it later leaves the page holding a window object
// that never shows. A script that runs before the page's own replaces
// window.open in every frame of such a view.

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "qt/qt_web_page.h"
#include "qt/qt_web_view.h"

namespace kib::qt {

namespace {

constexpr const char* kScriptName = "kib-opens-no-windows";

// Defined as the browser's own would be (a function named "open" that
// reports itself as native), so that a page probing for it sees no difference
// but the answer.
constexpr const char* kScriptSource = R"JS(
(function () {
  var open = function open() { return null; };
  try {
    Object.defineProperty(open, 'toString', {
      value: function () { return 'function open() { [native code] }'; }
    });
  } catch (e) {}
  window.open = open;
})();
)JS";

}  // namespace

void QtWebView::SetOpensNoWindows(bool on) {
  opens_no_windows_ = on;
  ApplyOpensNoWindows();
}

void QtWebView::ApplyOpensNoWindows() {
  // The page is made on first use; it applies the setting then.
  if (page_ == nullptr) return;
  QWebEngineScriptCollection& scripts = page_->scripts();
  const QList<QWebEngineScript> present = scripts.find(QString::fromLatin1(kScriptName));
  if (!opens_no_windows_) {
    for (const QWebEngineScript& script : present) scripts.remove(script);
    return;
  }
  if (!present.isEmpty()) return;
  QWebEngineScript script;
  script.setName(QString::fromLatin1(kScriptName));
  script.setSourceCode(QString::fromLatin1(kScriptSource));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  scripts.insert(script);
}

}  // namespace kib::qt
