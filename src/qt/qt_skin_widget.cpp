#include "qt/qt_skin_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <optional>

#include "qt/qt_guard.h"

namespace kib::qt {

namespace {

std::optional<platform::MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return platform::MouseButton::Left;
    case Qt::RightButton: return platform::MouseButton::Right;
    case Qt::MiddleButton: return platform::MouseButton::Middle;
    default: return std::nullopt;
  }
}

platform::MouseEvent ToMouseEvent(platform::MouseButton button, const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return platform::MouseEvent{button, Point{p.x(), p.y()}};
}

}  // namespace

SkinWidget::SkinWidget(QWidget* parent, platform::InputEvents& events)
    : QWidget(parent, parent ? Qt::Widget : (Qt::Window | Qt::FramelessWindowHint)),
      events_(events) {
  setMouseTracking(true);
  // The whole client area is painted from the back buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  if (parent) setVisible(false);
}

void SkinWidget::Present(const platform::PixelView& pixels) {
  if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0) {
    image_ = QImage();
  } else {
    // Bytes B, G, R, A are a native 0xAARRGGBB word on this machine; the
    // alpha byte is ignored because transparency shows only through the shape.
    image_ = QImage(pixels.bits, pixels.width, pixels.height, pixels.stride, QImage::Format_RGB32);
  }
  if (!in_paint_) update();
}

void SkinWidget::SetShape(const std::vector<Rect>& rects) {
  QRegion region;
  if (!rects.empty()) {
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const Rect& r : rects) qrects.emplace_back(r.left, r.top, r.width, r.height);
    region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  }
  shape_empty_ = region.isEmpty();
  if (!shape_empty_) setMask(region);
  ApplyVisibility();
}

void SkinWidget::SetRequestedVisible(bool visible) {
  requested_visible_ = visible;
  ApplyVisibility();
}

void SkinWidget::ApplyVisibility() {
  const bool show = requested_visible_ && !shape_empty_;
  if (show && isWindow() && !shown_once_) {
    // A window first goes on the screen once the handler that asked for it
    // has returned: the size, shape and picture it still sets (the first
    // show sets the designed size) are in place in the first frame a person
    // sees.
    if (!show_pending_) {
      show_pending_ = true;
      QTimer::singleShot(0, this, [this] {
        show_pending_ = false;
        if (!requested_visible_ || shape_empty_ || isVisible()) return;
        shown_once_ = true;
        setVisible(true);
      });
    }
    return;
  }
  if (show != isVisible()) setVisible(show);
}

void SkinWidget::paintEvent(QPaintEvent* event) {
  if (events_.on_paint) {
    in_paint_ = true;
    Raise(events_.on_paint);
    in_paint_ = false;
  }
  QPainter painter(this);
  const QRect area = event->rect();
  if (!image_.isNull()) painter.drawImage(area.topLeft(), image_, area);
  // Parts the picture doesn't cover stay black rather than showing garbage.
  const QRegion rest = QRegion(area) - QRegion(image_.rect());
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

void SkinWidget::mousePressEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (button) Raise(events_.on_mouse_down, ToMouseEvent(*button, *event));
}

void SkinWidget::mouseReleaseEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (button) Raise(events_.on_mouse_up, ToMouseEvent(*button, *event));
}

void SkinWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!events_.on_mouse_move) return;
  platform::MouseButton button = platform::MouseButton::Left;
  if (event->buttons() & Qt::RightButton) button = platform::MouseButton::Right;
  if (event->buttons() & Qt::MiddleButton) button = platform::MouseButton::Middle;
  if (event->buttons() & Qt::LeftButton) button = platform::MouseButton::Left;
  Raise(events_.on_mouse_move, ToMouseEvent(button, *event));
}

void SkinWidget::enterEvent(QEnterEvent*) {
  Raise(events_.on_mouse_enter);
}

void SkinWidget::leaveEvent(QEvent*) {
  Raise(events_.on_mouse_leave);
}

}  // namespace kib::qt
