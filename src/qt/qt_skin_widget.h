#pragma once
// The widget behind a skinned window or surface: paints the core's back
// buffer as it is (alpha plays no part in painting), takes the core's shape as
// its mask so that input in the cut-out parts goes to what lies behind, and
// reports mouse input in client coordinates.

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/window.h"

class QPainter;

namespace kib::qt {

class SkinWidget : public QWidget {
  Q_OBJECT

 public:
  // A top-level window when `parent` is null, else a child surface.
  // `source` is the native surface whose handler takes the input.
  SkinWidget(QWidget* parent, const platform::InputSource& source);

  void Present(const platform::PixelView& pixels);
  // An empty list leaves nothing of the widget: it is hidden and takes no input.
  void SetShape(std::span<const Rect> rects);
  // The outline in device pixels. A top-level window on X11 takes it as it
  // is; elsewhere the widget's mask keeps every logical pixel the outline
  // touches, and the picture's alpha (0 outside the outline) leaves the
  // rest of those pixels to what lies beneath.
  void SetDeviceShape(std::span<const Rect> rects, double scale);
  double DeviceScale() const { return devicePixelRatioF(); }
  // The visibility the core asked for; the widget shows only with a shape.
  void SetRequestedVisible(bool visible);
  bool requested_visible() const { return requested_visible_; }
  // A push button joins the Tab order, draws a focus mark and is pressed
  // with Enter, Space or assistive technology's press action.
  void SetAccessible(platform::AccessibleRole role, const QString& name);
  platform::AccessibleRole accessible_role() const { return role_; }
  // Presses the surface without the mouse.
  void Activate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplyVisibility();
  // The first show a window waited for; false when it is no longer wanted.
  bool ShowForTheFirstTime();
  static void ShowWaitingWindows();
  void ApplyNativeShape();
  void UpdateOpacity(double scale);
  void PaintFocusMark(QPainter& painter);

  // Runs `deliver` on the surface's input handler when it has one; an error
  // escaping it is reported.
  template <class Deliver>
  void Send(Deliver deliver);

  const platform::InputSource& source_;
  QImage image_;  // wraps the core's pixels, no copy
  bool requested_visible_ = false;
  bool shape_empty_ = false;
  bool in_paint_ = false;
  platform::AccessibleRole role_ = platform::AccessibleRole::None;
  bool translucent_ = false;  // drawn with per-pixel transparency (Wayland)
  bool show_pending_ = false;
  bool shown_once_ = false;
  // Top-level windows first show in the order they were made.
  std::uint64_t made_ = 0;
  // The windows asked to show with this one go on the screen after its first frame.
  bool others_wait_for_paint_ = false;
  static constexpr int kFollowAtMostMs = 50;
  // The scale the core was last told about.
  double reported_scale_ = 1.0;
  // An outline kept at device pixels by the window system (top-level, X11);
  // set again whenever the native window is made anew.
  bool native_shape_ = false;
  std::vector<Rect> device_shape_;
};

}  // namespace kib::qt
