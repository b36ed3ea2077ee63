#include "platform/async/timer_source.h"

#include "platform/async/sleep.h"

namespace ov::async {

Task<void> MainLoopTimers::after(std::chrono::milliseconds delay) {
  auto waiting = sleepFor(delay);
  co_await waiting;
}

}  // namespace ov::async
