#pragma once
// What the Qt benchmarks share: running the event loop until a condition
// holds, and one harness made on first use, only where there is a display.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>

namespace kib::qt::bench {

inline bool WaitFor(const std::function<bool()>& done, int timeout_ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The benchmark's `Harness`, built once for all its runs; null without a
// display (the benchmarks then report that they need one).
template <typename Harness>
Harness* HarnessOnDisplay() {
  static Harness* harness = [] {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? new Harness : nullptr;
  }();
  return harness;
}

}  // namespace kib::qt::bench
