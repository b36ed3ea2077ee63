#pragma once

#include <chrono>

#include "platform/async/task.h"

namespace ov::async {

// Completes after `duration` on the main loop, or with CancelledError once the task is cancelled.
//   auto pause = ov::async::sleepFor(std::chrono::seconds(2));
//   co_await pause;
Task<void> sleepFor(std::chrono::milliseconds duration);

}  // namespace ov::async
