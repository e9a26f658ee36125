/*
 * Moves or resizes a window by hand. Start records the pointer position and the window's geometry,
 * then installs an application-wide event filter. Each later move with the left button held places
 * or sizes the window by the pointer's offset from that start. A left release, or a move without
 * the button, removes the filter.
 */
#include "qt/qt_pointer_follower.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace kib::qt {

PointerFollower::~PointerFollower() { Stop(); }

bool PointerFollower::Start(Mode mode) {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
  mode_ = mode;
  start_pointer_ = QCursor::pos();
  start_geometry_ = window_.geometry();
  // The filter is installed only once; a repeated Start while following only renews the mode and
  // the starting points.
  if (!active_) qApp->installEventFilter(this);
  active_ = true;
  return true;
}

void PointerFollower::Stop() {
  if (!active_) return;
  active_ = false;
  qApp->removeEventFilter(this);
}

bool PointerFollower::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    // Every widget of the process sees the move; handle it once, for the
    // widget that has it first (the one under the implicit grab).
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!watched->isWidgetType()) return false;
    // A move without the left button means the release was never seen, so following ends here.
    if (!(mouse->buttons() & Qt::LeftButton)) {
      Stop();
      return false;
    }
    const QPoint delta = mouse->globalPosition().toPoint() - start_pointer_;
    if (mode_ == Mode::Move) {
      window_.move(start_geometry_.topLeft() + delta);
    } else {
      const QSize min = window_.minimumSize();
      // Clamped to the minimum size: a corner dragged 300 px left on a 200-wide window gives -100,
      // so the minimum width is used instead.
      window_.resize(std::max(min.width(), start_geometry_.width() + delta.x()),
                     std::max(min.height(), start_geometry_.height() + delta.y()));
    }
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Stop();
  }
  return false;
}

}  // namespace kib::qt
