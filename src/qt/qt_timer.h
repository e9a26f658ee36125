/*
 * Puts the platform timer and clock on Qt: a QtTimer fires repeatedly until stopped, and a QtClock
 * counts milliseconds from its own construction.
 */
#pragma once
// Timers on QTimer and the clock on QElapsedTimer.

#include <QElapsedTimer>
#include <QTimer>

#include "platform/timer.h"

namespace kib::qt {

class QtTimer final : public platform::Timer {
 public:
  QtTimer();
  void Start(int interval_ms) override;
  void Stop() override;
  bool active() const override;
  int interval() const override;

 private:
  QTimer timer_;
};

class QtClock final : public platform::Clock {
 public:
  QtClock() { elapsed_.start(); }
  // Each clock has its own zero.
  std::int64_t NowMs() const override { return elapsed_.elapsed(); }

 private:
  QElapsedTimer elapsed_;
};

}  // namespace kib::qt
