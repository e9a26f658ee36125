#include "qt/qt_window.h"

#include <QCloseEvent>
#include <QWindow>

#include "qt/qt_guard.h"
#include "qt/qt_pointer_follower.h"
#include "qt/qt_text.h"
#include "qt/qt_web_module.h"

namespace kib::qt {

// The top-level widget adds what a window reports beyond input: moves, size
// changes, showing and the user's wish to close it.
class QtWindow::Widget final : public SkinWidget {
 public:
  Widget(QtWindow& owner) : SkinWidget(nullptr, owner), owner_(owner) {}

  bool closing = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (closing) {
      event->accept();
      return;
    }
    // The core decides: it calls Close when the window really goes.
    event->ignore();
    if (const auto* events = owner_.window_events_if_set()) Raise(events->on_close_requested);
  }
  void moveEvent(QMoveEvent*) override {
    if (const auto* events = owner_.window_events_if_set()) Raise(events->on_moved);
  }
  void resizeEvent(QResizeEvent*) override { Raise(owner_.on_resized); }
  void showEvent(QShowEvent* event) override {
    if (event->spontaneous()) return;
    // A window that shows itself takes the keyboard, as it would under a
    // window manager.
    activateWindow();
    if (const auto* events = owner_.window_events_if_set()) Raise(events->on_shown);
  }

 private:
  QtWindow& owner_;
};

QtSurface::QtSurface(QWidget* parent) { widget_ = new SkinWidget(parent, *this); }

QtWindow::QtWindow() {
  auto* widget = new Widget(*this);
  widget_ = widget;
  // Web views drawn on the GPU need a window made for it from the start;
  // in software they go into any window.
  if (!PendingWebEngineSettings().software) {
    if (WebEngineModule* web = LoadWebEngine()) web->PrepareAcceleratedWindow(widget);
  }
  follower_ = std::make_unique<PointerFollower>(*widget);
}

QtWindow::~QtWindow() {
  follower_.reset();
}

void QtWindow::SetTitle(const std::string& title) {
  if (widget_) widget_->setWindowTitle(ToQString(title));
}

void QtWindow::SetStayOnTop(bool on) {
  if (!widget_) return;
  if (widget_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const bool shown = widget_->isVisible();
  // Changing the flags recreates the native window, which hides it.
  widget_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) widget_->show();
}

void QtWindow::SetMinimumSize(Size size) {
  if (widget_) widget_->setMinimumSize(std::max(0, size.width), std::max(0, size.height));
}

void QtWindow::SetWindowState(platform::WindowState state) {
  if (!widget_) return;
  switch (state) {
    case platform::WindowState::Normal: widget_->setWindowState(Qt::WindowNoState); break;
    case platform::WindowState::Minimized: widget_->setWindowState(Qt::WindowMinimized); break;
    case platform::WindowState::Maximized: widget_->setWindowState(Qt::WindowMaximized); break;
  }
}

platform::WindowState QtWindow::window_state() const {
  if (!widget_) return platform::WindowState::Normal;
  const Qt::WindowStates s = widget_->windowState();
  if (s & Qt::WindowMinimized) return platform::WindowState::Minimized;
  if (s & Qt::WindowMaximized) return platform::WindowState::Maximized;
  return platform::WindowState::Normal;
}

void QtWindow::StartSystemMove() {
  if (!widget_) return;
  if (QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
  QWindow* handle = widget_->windowHandle();
  if (handle && handle->startSystemMove()) return;
  follower_->Start(PointerFollower::Mode::Move);
}

void QtWindow::StartSystemResize(platform::ResizeEdge) {
  if (!widget_) return;
  if (QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
  QWindow* handle = widget_->windowHandle();
  if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  follower_->Start(PointerFollower::Mode::ResizeBottomRight);
}

void QtWindow::Close() {
  auto* widget = static_cast<Widget*>(widget_.data());
  if (!widget) return;
  widget->closing = true;
  widget->close();
  widget->closing = false;
  widget->SetRequestedVisible(false);
}

QWidget* ParentWidget(platform::NativeWindow& parent) {
  return static_cast<QtWindow&>(parent).widget();
}

}  // namespace kib::qt
