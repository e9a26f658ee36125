#include "qt/qt_first_paint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

namespace kib::qt {

namespace {

// `then`, run by whichever of the watcher and the fallbacks comes first.
class Once {
 public:
  explicit Once(std::function<void()> then) : then_(std::move(then)) {}
  void Run() {
    if (auto then = std::exchange(then_, nullptr)) then();
  }

 private:
  std::function<void()> then_;
};

// Runs the work after the first paint of the widget it watches.
class FirstPaintWatcher final : public QObject {
 public:
  FirstPaintWatcher(QWidget* window, std::shared_ptr<Once> once) : QObject(window), once_(std::move(once)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After the paint has reached the screen, not from inside it.
      QTimer::singleShot(0, [once = once_] { once->Run(); });
      deleteLater();
    }
    return false;
  }

 private:
  std::shared_ptr<Once> once_;
  bool seen_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget* window, std::function<void()> then) {
  auto once = std::make_shared<Once>(std::move(then));
  if (!window) {
    once->Run();
    return;
  }
  window->installEventFilter(new FirstPaintWatcher(window, once));
  // Once the window's own show has run (it goes on the screen from the event
  // loop): a window that stays hidden has no frame to wait for.
  QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), once] {
    if (!window || !window->isVisible()) once->Run();
  });
  QTimer::singleShot(1000, [once] { once->Run(); });
}

}  // namespace kib::qt
