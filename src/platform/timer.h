#pragma once
// Message-driven timers and the clock. All callbacks run on the one UI thread.

#include <cstdint>
#include <functional>

namespace kib::platform {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Start(int interval_ms) = 0;  // restarts when running
  virtual void Stop() = 0;
  virtual bool active() const = 0;
  virtual int interval() const = 0;

  std::function<void()> on_timeout;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t NowMs() const = 0;
};

}  // namespace kib::platform
