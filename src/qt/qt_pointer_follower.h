#pragma once
// Moves or resizes a window with the pointer while the left button is held.
// Used when the window manager can't take the drag (none is running, as on
// a bare X server): the window then follows the pointer itself.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace kib::qt {

class PointerFollower final : public QObject {
 public:
  enum class Mode { Move, ResizeBottomRight };

  explicit PointerFollower(QWidget& window) : window_(window) {}
  ~PointerFollower() override;

  // Starts following when the left button is down; false when it isn't.
  bool Start(Mode mode);
  bool active() const { return active_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();

  QWidget& window_;
  Mode mode_ = Mode::Move;
  bool active_ = false;
  QPoint start_pointer_;
  QRect start_geometry_;
};

}  // namespace kib::qt
