#pragma once

#include <chrono>

#include "platform/async/task.h"

namespace ov::async {

// One-shot waits that a screen's polling is built from; injected so that tests can move time on
// by hand (FakeTimers) instead of waiting for it.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // Completes after `delay`, or with CancelledError once the waiting task is cancelled.
  virtual Task<void> after(std::chrono::milliseconds delay) = 0;
};

// Waits on the GLib main loop.
class MainLoopTimers : public TimerSource {
 public:
  Task<void> after(std::chrono::milliseconds delay) override;
};

}  // namespace ov::async
