#pragma once
// A plain browser window: where a page opens that asks for a new window when
// the core leaves the decision to the platform. A framed window with nothing
// but the page; it follows the page's title, size requests and close.

#include <QWidget>

#include "qt/qt_web_view.h"

namespace kib::qt {

class PlainBrowserWindow final : public QWidget {
 public:
  // `opener` lends its window.external handlers; `geometry` is what the page
  // asked for (empty: a default size).
  PlainBrowserWindow(QWidget* parent, const QtWebView& opener, const QRect& geometry);

  QtWebView& web_view() { return web_view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QtWebView web_view_;
};

}  // namespace kib::qt
