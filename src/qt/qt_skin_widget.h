#pragma once
// The widget behind a skinned window or surface: paints the core's back
// buffer as it is (alpha plays no part in painting), takes the core's shape as
// its mask so that input in the cut-out parts goes to what lies behind, and
// reports mouse input in client coordinates.

#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/window.h"

namespace kib::qt {

class SkinWidget : public QWidget {
  Q_OBJECT

 public:
  // A top-level window when `parent` is null, else a child surface.
  SkinWidget(QWidget* parent, platform::InputEvents& events);

  void Present(const platform::PixelView& pixels);
  // An empty list leaves nothing of the widget: it is hidden and takes no input.
  void SetShape(const std::vector<Rect>& rects);
  // The visibility the core asked for; the widget shows only with a shape.
  void SetRequestedVisible(bool visible);
  bool requested_visible() const { return requested_visible_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplyVisibility();

  platform::InputEvents& events_;
  QImage image_;  // wraps the core's pixels, no copy
  bool requested_visible_ = false;
  bool shape_empty_ = false;
  bool in_paint_ = false;
  bool show_pending_ = false;
  bool shown_once_ = false;
};

}  // namespace kib::qt
