/*
 * Wraps a QTimer so that each timeout raises the platform's on_timeout handler through Raise.
 */
#include "qt/qt_timer.h"

#include "qt/qt_guard.h"

namespace kib::qt {

QtTimer::QtTimer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Raise(on_timeout); });
}

// A negative interval is clamped to zero.
void QtTimer::Start(int interval_ms) { timer_.start(std::max(0, interval_ms)); }

void QtTimer::Stop() { timer_.stop(); }

bool QtTimer::active() const { return timer_.isActive(); }

int QtTimer::interval() const { return timer_.interval(); }

}  // namespace kib::qt
