#pragma once
// Headless time: a clock that moves only when a test advances it, and timers that
// fire from that clock in time order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/timer.h"

namespace kib::platform {

class HeadlessPlatform;
class HeadlessTimer;

class HeadlessClock : public Clock {
 public:
  std::int64_t NowMs() const override { return now_ms_; }

  // Moves time forward by `ms`, firing every due timer at its due time, in
  // order (a timer that is due several times fires several times).
  void Advance(std::int64_t ms);

  void Attach(HeadlessTimer* timer) { timers_.push_back(timer); }
  void Detach(HeadlessTimer* timer);

 private:
  std::int64_t now_ms_ = 0;
  std::vector<HeadlessTimer*> timers_;
};

class HeadlessTimer : public Timer {
 public:
  HeadlessTimer(HeadlessPlatform& platform, std::string id, HeadlessClock& clock);
  ~HeadlessTimer() override;

  // An interval of 0 or less never fires.
  void Start(int interval_ms) override;
  void Stop() override;
  bool active() const override { return active_; }
  int interval() const override { return interval_ms_; }

  const std::string& id() const { return id_; }
  std::int64_t due_ms() const { return due_ms_; }
  int fire_count() const { return fire_count_; }

 private:
  friend class HeadlessClock;
  void Fire();

  HeadlessPlatform& platform_;
  std::string id_;
  HeadlessClock& clock_;
  bool active_ = false;
  int interval_ms_ = 0;
  std::int64_t due_ms_ = 0;
  int fire_count_ = 0;
};

}  // namespace kib::platform
