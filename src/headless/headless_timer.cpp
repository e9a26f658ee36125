#include "headless/headless_timer.h"

#include <algorithm>
#include <iterator>

#include "headless/headless_platform.h"

namespace kib::platform {

void HeadlessClock::Detach(HeadlessTimer* timer) {
  // From the back: timers mostly go in reverse order of creation.
  const auto found = std::find(timers_.rbegin(), timers_.rend(), timer);
  if (found != timers_.rend()) timers_.erase(std::next(found).base());
}

void HeadlessClock::Advance(std::int64_t ms) {
  const std::int64_t target = now_ms_ + std::max<std::int64_t>(ms, 0);
  for (;;) {
    // The earliest due timer; ties go to the timer created first. The list is
    // searched anew each time because a handler may start, stop or delete timers.
    HeadlessTimer* next = nullptr;
    for (HeadlessTimer* timer : timers_) {
      if (timer->active_ && timer->interval_ms_ > 0 && timer->due_ms_ <= target &&
          (!next || timer->due_ms_ < next->due_ms_)) {
        next = timer;
      }
    }
    if (!next) break;
    now_ms_ = std::max(now_ms_, next->due_ms_);
    next->due_ms_ += next->interval_ms_;
    next->Fire();
  }
  now_ms_ = target;
}

HeadlessTimer::HeadlessTimer(HeadlessPlatform& platform, std::string id, HeadlessClock& clock)
    : platform_(platform), id_(std::move(id)), clock_(clock) {
  clock_.Attach(this);
}

HeadlessTimer::~HeadlessTimer() {
  clock_.Detach(this);
  platform_.Forget(this);
}

void HeadlessTimer::Start(int interval_ms) {
  active_ = true;
  interval_ms_ = interval_ms;
  due_ms_ = clock_.NowMs() + interval_ms;
  if (platform_.recording_calls()) platform_.Record(id_ + " Start " + std::to_string(interval_ms));
}

void HeadlessTimer::Stop() {
  active_ = false;
  if (platform_.recording_calls()) platform_.Record(id_ + " Stop");
}

void HeadlessTimer::Fire() {
  ++fire_count_;
  if (on_timeout) on_timeout();
}

}  // namespace kib::platform
