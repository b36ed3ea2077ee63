#pragma once

// For tests: drives the default main context until `task` finishes, then returns its value or
// rethrows its exception. After `timeout` the task is destroyed and TimeoutError thrown.
//
//   EXPECT_EQ(ov::async::runUntilComplete(client.get(url)).status, 200);

#include <chrono>
#include <functional>

#include "platform/async/cancellable.h"
#include "platform/async/errors.h"
#include "platform/async/task.h"

namespace ov::async {

// Iterates the default main context until `done()` holds (checked at least every 5 ms, so it may
// watch another thread); false when `timeout` passed first.
bool runLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Iterates the default main context for `duration`.
void runLoopFor(std::chrono::milliseconds duration);

template <class T>
T runUntilComplete(Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                   Cancellable cancellable = {}) {
  bool finished = false;
  auto& promise = task.handle().promise();
  promise.setCancellable(std::move(cancellable));
  promise.setOnDone([](void* flag) { *static_cast<bool*>(flag) = true; }, &finished);
  task.handle().resume();
  if (!runLoopUntil([&] { return finished; }, timeout)) {
    throw TimeoutError("task did not complete within " + std::to_string(timeout.count()) + " ms");
  }
  return promise.takeResult();
}

}  // namespace ov::async
