#pragma once
// The page class of every view: routes the engine's navigation requests and
// bridge prompts to its QtWebView and swallows script console output.

#include <QWebEnginePage>

namespace kib::qt {

class QtWebView;

class WebPage final : public QWebEnginePage {
 public:
  WebPage(QtWebView& owner, QWebEngineProfile& profile, QObject* parent);
  // The owner is gone: the page refuses every navigation and bridge call
  // for the little time it still lives.
  void Detach() { owner_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& default_value,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  QtWebView* owner_;
};

}  // namespace kib::qt
