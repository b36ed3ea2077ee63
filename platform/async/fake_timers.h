#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/async/completer.h"
#include "platform/async/timer_source.h"

namespace ov::async {

// Timers that fire only when a test moves time on. A wait whose task was cancelled stays in the
// list until its time comes but wakes nobody; pending() counts only live ones.
class FakeTimers : public TimerSource {
 public:
  Task<void> after(std::chrono::milliseconds delay) override {
    auto timer = std::make_shared<Timer>(Timer{now_ + delay, {}, true});
    timers_.push_back(timer);
    Waiting waiting{timer};
    auto wait = timer->fired.wait();
    co_await wait;
  }

  // Moves time on; the waits that are due are woken (they run when the main loop turns).
  void advance(std::chrono::milliseconds by) {
    now_ += by;
    std::vector<std::shared_ptr<Timer>> keep;
    for (auto& timer : timers_) {
      if (timer->due <= now_)
        timer->fired.complete(true);
      else
        keep.push_back(timer);
    }
    timers_ = std::move(keep);
  }

  // Live waits, and the delay until the nearest of them (none: -1 ms).
  std::size_t pending() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const auto& timer) { return timer->waiting; }));
  }
  std::chrono::milliseconds nextIn() const {
    std::chrono::milliseconds best{-1};
    for (const auto& timer : timers_) {
      if (timer->waiting && (best.count() < 0 || timer->due - now_ < best))
        best = timer->due - now_;
    }
    return best;
  }

 private:
  struct Timer {
    std::chrono::milliseconds due;
    Completer<bool> fired;
    bool waiting;
  };
  // Marks the timer dead when the waiting frame goes (cancelled or done).
  struct Waiting {
    std::shared_ptr<Timer> timer;
    ~Waiting() { timer->waiting = false; }
  };

  std::chrono::milliseconds now_{0};
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace ov::async
