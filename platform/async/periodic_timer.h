#pragma once

#include <chrono>

#include "platform/async/task.h"

namespace ov::async {

// Ticks every `interval` on the main loop from construction until destruction.
//
//   PeriodicTimer timer{std::chrono::seconds(30)};
//   for (;;) {
//     auto tick = timer.next();
//     co_await tick;
//     refresh();
//   }
//
// Ticks that pass while nobody waits collapse into one, which completes the next wait at once.
// One task waits at a time. Destroying the timer ends a wait with CancelledError.
class PeriodicTimer {
 public:
  explicit PeriodicTimer(std::chrono::milliseconds interval);
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  Task<void> next();

  class TickAwaiter;

 private:
  static int onTick(void* self);

  unsigned source_ = 0;
  bool missedTick_ = false;
  TickAwaiter* waiter_ = nullptr;
};

}  // namespace ov::async
