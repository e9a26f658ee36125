#include "qt/qt_skin_widget.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "qt/qt_display.h"
#include "qt/qt_guard.h"
#include "qt/qt_native_shape.h"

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

template <class Deliver>
void SkinWidget::Send(Deliver deliver) {
  platform::InputHandler* handler = source_.input_handler();
  if (handler == nullptr) return;
  RunGuarded([&] { deliver(*handler); });
}

SkinWidget::SkinWidget(QWidget* parent, const platform::InputSource& source)
    : QWidget(parent, parent ? Qt::Widget : (Qt::Window | Qt::FramelessWindowHint)),
      source_(source) {
  setMouseTracking(true);
  reported_scale_ = devicePixelRatioF();
  // The whole client area is painted from the back buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  UpdateOpacity(reported_scale_);
  if (parent) setVisible(false);
  // Where the shape alone does not hide the cut-outs (Wayland sessions), a
  // top-level window is drawn with per-pixel transparency as well, clear
  // where the shape leaves it out, so that neither the key colour nor black
  // reaches the screen there.
  if (!parent && CutOutsNeedTransparency()) {
    setAttribute(Qt::WA_TranslucentBackground);
    translucent_ = true;
  }
  static std::uint64_t windows_made = 0;
  if (!parent) made_ = ++windows_made;
}

void SkinWidget::Present(const platform::PixelView& pixels) {
  if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0) {
    image_ = QImage();
  } else {
    // Bytes B, G, R, A are a native 0xAARRGGBB word on this machine; the
    // alpha byte is ignored because transparency shows only through the shape.
    // Except at a scale other than 1, where the core settles alpha to the
    // outline and a child surface (or a see-through window) blends by it:
    // of the logical pixels its mask keeps, those device pixels outside the
    // outline show what lies beneath.
    const bool blend = pixels.scale != 1.0 && (parentWidget() != nullptr || translucent_);
    image_ = QImage(pixels.bits, pixels.width, pixels.height, pixels.stride,
                    blend ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image_.setDevicePixelRatio(pixels.scale);
    UpdateOpacity(pixels.scale);
  }
  if (!in_paint_) update();
}

void SkinWidget::UpdateOpacity(double scale) {
  // A child surface that blends must have its parent's picture painted
  // beneath it, which the toolkit does only for children it does not take
  // for opaque; decided before the paint that needs it.
  if (parentWidget() == nullptr) return;
  const bool opaque = scale == 1.0;
  if (testAttribute(Qt::WA_OpaquePaintEvent) == opaque) return;
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  update();
}

void SkinWidget::SetDeviceShape(std::span<const Rect> rects, double scale) {
  if (isWindow() && !translucent_ && DeviceShapesSupported()) {
    // The toolkit's own mask would be scaled over ours: it goes.
    if (!mask().isEmpty()) clearMask();
    native_shape_ = true;
    device_shape_.assign(rects.begin(), rects.end());
    ApplyNativeShape();
    shape_empty_ = rects.empty();
    ApplyVisibility();
    return;
  }
  SetShape(platform::DeviceShapeToLogical(rects, scale));
}

void SkinWidget::ApplyNativeShape() {
  if (native_shape_ && !device_shape_.empty() && testAttribute(Qt::WA_WState_Created))
    SetNativeDeviceShape(*this, device_shape_);
}

bool SkinWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WinIdChange:
      // A new native window (made at the first show, or again when the
      // window flags change) starts without our outline.
      ApplyNativeShape();
      break;
    case QEvent::ScreenChangeInternal:
      if (devicePixelRatioF() != reported_scale_) {
        reported_scale_ = devicePixelRatioF();
        UpdateOpacity(reported_scale_);
        Send([](platform::InputHandler& h) { h.OnDeviceScaleChanged(); });
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void SkinWidget::SetShape(std::span<const Rect> rects) {
  if (native_shape_) {
    // Back to a logical outline (scale 1): the window system's shape is
    // replaced by the toolkit's mask below.
    native_shape_ = false;
    device_shape_.clear();
  }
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

namespace {

// On a Wayland session's X server, the compositor's window manager can lose
// a window that maps while it is still taking on another one: it then
// neither shows nor places it, for good. Windows that first show together
// (the main window and its panels) go on the screen a moment apart there.
int FirstShowDelayMs() {
  constexpr qint64 kApartMs = 200;
  if (!CutOutsNeedTransparency() || OnWayland()) return 0;
  static QElapsedTimer clock;
  static qint64 next_free_ms = 0;
  if (!clock.isValid()) clock.start();
  const qint64 now = clock.elapsed();
  const qint64 at = std::max(now, next_free_ms);
  next_free_ms = at + kApartMs;
  return static_cast<int>(at - now);
}

}  // namespace

namespace {

// Windows asked to show for the first time whose show is still to come.
std::vector<QPointer<SkinWidget>>& WaitingWindows() {
  static std::vector<QPointer<SkinWidget>> waiting;
  return waiting;
}

}  // namespace

void SkinWidget::ApplyVisibility() {
  const bool show = requested_visible_ && !shape_empty_;
  if (show && isWindow() && !shown_once_) {
    // A window first goes on the screen once the handler that asked for it
    // has returned: the size, shape and picture it still sets (the first
    // show sets the designed size) are in place in the first frame a person
    // sees.
    if (!show_pending_) {
      show_pending_ = true;
      std::vector<QPointer<SkinWidget>>& waiting = WaitingWindows();
      waiting.emplace_back(this);
      if (waiting.size() == 1) QTimer::singleShot(FirstShowDelayMs(), &ShowWaitingWindows);
    }
    return;
  }
  if (show != isVisible()) setVisible(show);
}

bool SkinWidget::ShowForTheFirstTime() {
  show_pending_ = false;
  if (!requested_visible_ || shape_empty_ || isVisible()) return false;
  shown_once_ = true;
  setVisible(true);
  return true;
}

void SkinWidget::ShowWaitingWindows() {
  // The windows made first go first: a main window is made before the
  // panels its project shows, though those ask to show while it loads, and
  // its frame comes on the screen before theirs.
  std::vector<QPointer<SkinWidget>>& waiting = WaitingWindows();
  std::stable_sort(waiting.begin(), waiting.end(), [](const QPointer<SkinWidget>& a, const QPointer<SkinWidget>& b) {
    return (a ? a->made_ : 0) < (b ? b->made_ : 0);
  });
  while (!waiting.empty()) {
    QPointer<SkinWidget> next = waiting.front();
    waiting.erase(waiting.begin());
    if (!next || !next->ShowForTheFirstTime()) continue;
    if (waiting.empty()) return;
    // Where windows must go on the screen a moment apart, the next one waits.
    if (const int delay = FirstShowDelayMs(); delay > 0) {
      QTimer::singleShot(delay, &ShowWaitingWindows);
      return;
    }
    // The others follow its first frame: making and showing their windows
    // would hold that frame up (or after a moment, should it not come).
    next->others_wait_for_paint_ = true;
    QTimer::singleShot(kFollowAtMostMs, &ShowWaitingWindows);
    return;
  }
}

void SkinWidget::paintEvent(QPaintEvent* event) {
  if (others_wait_for_paint_) {
    others_wait_for_paint_ = false;
    // Once this paint has reached the screen.
    QTimer::singleShot(0, &ShowWaitingWindows);
  }
  if (source_.input_handler() != nullptr) {
    in_paint_ = true;
    Send([](platform::InputHandler& h) { h.OnPaint(); });
    in_paint_ = false;
  }
  QPainter painter(this);
  const QRect area = event->rect();
  if (translucent_) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!mask().isEmpty()) painter.setClipRegion(mask());
  }
  QRect picture;
  if (!image_.isNull() && image_.devicePixelRatio() == 1.0) {
    painter.drawImage(area.topLeft(), image_, area);
    picture = image_.rect();
  } else if (!image_.isNull()) {
    // Whole, from the widget's origin, so that each device pixel of the
    // picture lands on one of the screen; the painter clips to the area.
    painter.drawImage(QPointF(0, 0), image_);
    picture = QRect(QPoint(0, 0), image_.deviceIndependentSize().toSize());
  }
  // Parts the picture doesn't cover stay black rather than showing garbage.
  const QRegion rest = QRegion(area) - QRegion(picture);
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
  if (hasFocus() && role_ == platform::AccessibleRole::PushButton) PaintFocusMark(painter);
}

void SkinWidget::PaintFocusMark(QPainter& painter) {
  // Dashes of black over white read on any skin; drawn one pixel inside the
  // edge so that a rounded outline cuts off no more than its corners.
  const QRect mark = rect().adjusted(1, 1, -2, -2);
  if (mark.width() < 2 || mark.height() < 2) return;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(mark);
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(mark);
}

void SkinWidget::SetAccessible(platform::AccessibleRole role, const QString& name) {
  role_ = role;
  // Only a button pressed from the keyboard is a Tab stop: a grip does
  // nothing there.
  const bool button = role == platform::AccessibleRole::PushButton;
  if (!button && hasFocus()) focusNextChild();
  // Tab, not a click, gives a button the focus: a click must leave the
  // keyboard with the edit box the user is typing in.
  setFocusPolicy(button ? Qt::TabFocus : Qt::NoFocus);
  setAccessibleName(name);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void SkinWidget::Activate() {
  if (isEnabled()) Send([](platform::InputHandler& h) { h.OnActivate(); });
}

void SkinWidget::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (role_ == platform::AccessibleRole::PushButton && !event->isAutoRepeat() &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    event->accept();
    Activate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SkinWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void SkinWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void SkinWidget::mousePressEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button) return;
  const platform::MouseEvent e = ToMouseEvent(*button, *event);
  Send([&](platform::InputHandler& h) { h.OnMouseDown(e); });
}

void SkinWidget::mouseReleaseEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button) return;
  const platform::MouseEvent e = ToMouseEvent(*button, *event);
  Send([&](platform::InputHandler& h) { h.OnMouseUp(e); });
}

void SkinWidget::mouseMoveEvent(QMouseEvent* event) {
  if (source_.input_handler() == nullptr) return;
  platform::MouseButton button = platform::MouseButton::Left;
  if (event->buttons() & Qt::RightButton) button = platform::MouseButton::Right;
  if (event->buttons() & Qt::MiddleButton) button = platform::MouseButton::Middle;
  if (event->buttons() & Qt::LeftButton) button = platform::MouseButton::Left;
  const platform::MouseEvent e = ToMouseEvent(button, *event);
  Send([&](platform::InputHandler& h) { h.OnMouseMove(e); });
}

void SkinWidget::enterEvent(QEnterEvent*) {
  Send([](platform::InputHandler& h) { h.OnMouseEnter(); });
}

void SkinWidget::leaveEvent(QEvent*) {
  Send([](platform::InputHandler& h) { h.OnMouseLeave(); });
}

}  // namespace kib::qt
