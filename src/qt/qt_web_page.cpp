/*
 * Connects the engine's page callbacks to the QtWebView that owns the page. Navigation requests
 * become one of the owner's request kinds and go to the owner, which decides. Prompts that carry
 * the bridge marker never show a dialog; the owner answers them instead. Once the owner is
 * cleared, navigations are refused and bridge prompts get no answer.
 */
#include "qt/qt_web_page.h"

#include "qt/qt_file_requests.h"
#include "qt/qt_guard.h"
#include "qt/qt_script_bridge.h"
#include "qt/qt_text.h"
#include "qt/qt_web_view.h"

namespace kib::qt {

WebPage::WebPage(QtWebView& owner, QWebEngineProfile& profile, QObject* parent)
    : QWebEnginePage(&profile, parent), owner_(&owner) {
  // Each page asks about its own requests: the page shown tells who asks.
  setUrlRequestInterceptor(new FileRequestInterceptor(*this));
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  if (!owner_) return false;
  // Link clicks, form posts and any other type stay Page. Reloads and redirects become
  // Continuation, which the owner accepts without asking.
  QtWebView::RequestKind kind = QtWebView::RequestKind::Page;
  if (type == NavigationTypeTyped) kind = QtWebView::RequestKind::Typed;
  if (type == NavigationTypeBackForward) kind = QtWebView::RequestKind::HistoryStep;
  if (type == NavigationTypeReload || type == NavigationTypeRedirect)
    kind = QtWebView::RequestKind::Continuation;
  return owner_->OnNavigationRequest(url, kind, is_main_frame);
}

bool WebPage::javaScriptPrompt(const QUrl& origin, const QString& message,
                               const QString& default_value, QString* result) {
  if (message == BridgeMarker()) {
    // When detached, result is left as it was, but returning true still means no dialog appears.
    if (owner_) *result = owner_->OnBridgeCall(default_value, origin);
    return true;
  }
  return QWebEnginePage::javaScriptPrompt(origin, message, default_value, result);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
  // Script errors never reach the user; --verbose shows them for authors.
  if (!Verbose()) return;
  // Any level other than error or warning is logged as info.
  const char* kind = level == ErrorMessageLevel     ? "error"
                     : level == WarningMessageLevel ? "warning"
                                                    : "info";
  VerboseLog(std::string("page script ") + kind + ": " + FromQString(message) + " (" +
             FromQString(source) + ":" + std::to_string(line) + ")");
}

}  // namespace kib::qt
