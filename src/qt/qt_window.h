/*
 * SkinnedBase carries out the platform calls that a window and a surface share by forwarding each
 * one to the SkinWidget it owns, so QtSurface and QtWindow differ only in what they add. The
 * widget is held by a QPointer, so once Qt has destroyed it every call does nothing and the
 * queries fall back to empty bounds, not visible and a scale of 1.0. QtWindow adds title,
 * stacking, minimum size, window states and moving or resizing by the system. Where the native
 * window refuses a system move or resize, its PointerFollower drags the window instead.
 */
#pragma once
// Skinned top-level windows and child surfaces on Qt widgets.

#include <QPointer>
#include <memory>

#include "platform/window.h"
#include "qt/qt_skin_widget.h"

namespace kib::qt {

class PointerFollower;

// What windows and surfaces share, over a SkinWidget they own.
template <class Interface>
class SkinnedBase : public Interface {
 public:
  // If Qt has already destroyed the widget (a surface's widget goes with its parent), the QPointer
  // reads null and the delete does nothing.
  ~SkinnedBase() override { delete widget_.data(); }

  void SetBounds(const Rect& bounds) override {
    if (widget_) widget_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }
  Rect bounds() const override {
    if (!widget_) return {};
    const QRect g = widget_->geometry();
    return Rect{g.x(), g.y(), g.width(), g.height()};
  }
  void SetVisible(bool visible) override {
    if (widget_) widget_->SetRequestedVisible(visible);
  }
  // This is the visibility last asked for through SetRequestedVisible, not what QWidget::isVisible
  // reports.
  bool visible() const override { return widget_ && widget_->requested_visible(); }
  void SetEnabled(bool enabled) override {
    if (widget_) widget_->setEnabled(enabled);
  }
  void Present(const platform::PixelView& pixels) override {
    if (widget_) widget_->Present(pixels);
  }
  void Invalidate() override {
    if (widget_) widget_->update();
  }
  void SetShape(std::span<const Rect> rects) override {
    if (widget_) widget_->SetShape(rects);
  }
  // With no widget left, 1.0 is the scale, so callers still get a usable factor.
  double device_scale() const override { return widget_ ? widget_->DeviceScale() : 1.0; }
  void SetDeviceShape(std::span<const Rect> rects, double scale) override {
    if (widget_) widget_->SetDeviceShape(rects, scale);
  }
  void SetMouseCapture(bool capture) override {
    if (!widget_) return;
    if (capture) {
      widget_->grabMouse();
    } else if (QWidget::mouseGrabber() == widget_) {
      widget_->releaseMouse();
    }
  }
  void BringToFront() override {
    if (widget_) widget_->raise();
  }
  void SetToolTip(const std::string& text) override {
    if (widget_) widget_->setToolTip(QString::fromStdString(text));
  }
  void SetAccessible(platform::AccessibleRole role, const std::string& name) override {
    if (widget_) widget_->SetAccessible(role, QString::fromStdString(name));
  }

  // The widget that children (labels, edits, web views, surfaces) go into.
  QWidget* widget() const { return widget_; }

 protected:
  QPointer<SkinWidget> widget_;
};

// The constructor makes the SkinWidget as a child of the given parent, which then owns it as well.
class QtSurface final : public SkinnedBase<platform::NativeSurface> {
 public:
  explicit QtSurface(QWidget* parent);
};

class QtWindow final : public SkinnedBase<platform::NativeWindow> {
 public:
  QtWindow();
  ~QtWindow() override;

  void SetTitle(const std::string& title) override;
  void SetStayOnTop(bool on) override;
  void SetMinimumSize(Size size) override;
  void SetWindowState(platform::WindowState state) override;
  platform::WindowState window_state() const override;
  void StartSystemMove() override;
  void StartSystemResize(platform::ResizeEdge edge) override;
  void Close() override;

 private:
  // Widget turns a close request into on_close_requested unless Close has set its closing flag,
  // and raises the move, resize and show events.
  class Widget;
  // Drags the window when the windowHandle's startSystemMove or startSystemResize fails. It refers
  // to the widget, so ~QtWindow resets it before the base destructor deletes that widget.
  std::unique_ptr<PointerFollower> follower_;
};

// The widget a child control goes into: the window's or the surface's widget.
QWidget* ParentWidget(platform::NativeWindow& parent);

}  // namespace kib::qt
