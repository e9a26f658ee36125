/*
 * Builds the framed window a page opens by asking for a new one, with one web view filling it. The
 * view borrows the opener's window.external handlers and passes title, close, move, resize and
 * full-screen requests back to this window through its callbacks; every resize then hands the view
 * the whole client area.
 */
#include "qt/qt_plain_browser_window.h"

#include <QWebEngineView>

#include "qt/qt_text.h"

namespace kib::qt {

PlainBrowserWindow::PlainBrowserWindow(QWidget* parent, const QtWebView& opener,
                                       const QRect& geometry)
    : QWidget(parent, Qt::Window), web_view_(this) {
  // Deleted when closed, so a page's close request also frees the window and its view.
  setAttribute(Qt::WA_DeleteOnClose);
  web_view_.on_external_command = opener.on_external_command;
  web_view_.on_external_get_value = opener.on_external_get_value;
  web_view_.on_title_change = [this](const std::string& title) {
    setWindowTitle(ToQString(title));
  };
  web_view_.window_requests().on_close_query = [this] { close(); };
  web_view_.window_requests().on_window_set_left = [this](int x) { move(x, y()); };
  web_view_.window_requests().on_window_set_top = [this](int y) { move(x(), y); };
  web_view_.window_requests().on_window_set_width = [this](int w) { resize(w, height()); };
  web_view_.window_requests().on_window_set_height = [this](int h) { resize(width(), h); };
  web_view_.window_requests().on_full_screen = [this](bool on) { on ? showFullScreen() : showNormal(); };
  if (geometry.width() > 0 && geometry.height() > 0) {
    resize(geometry.size());
    // A requested top-left of 0,0 counts as not asked for: the window is not moved.
    if (!geometry.topLeft().isNull()) move(geometry.topLeft());
  } else {
    resize(800, 600);
  }
}

void PlainBrowserWindow::resizeEvent(QResizeEvent*) {
  web_view_.SetBounds(Rect{0, 0, width(), height()});
}

}  // namespace kib::qt
