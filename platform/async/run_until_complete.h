#pragma once

// For tests: drives the default main context until `task` finishes, then returns its value or
// rethrows its exception.
//
//   EXPECT_EQ(ov::async::runUntilComplete(client.get(url)).status, 200);

#include <chrono>
#include <functional>

#include "platform/async/cancellable.h"
#include "platform/async/errors.h"
#include "platform/async/task.h"

namespace ov::async {

// Iterates the default main context until `done()` holds (checked at least every 5 ms, so it may
// watch another thread), however long a busy machine takes: what surely comes is waited for, and
// the test's time limit ends a wait for what never does. A wait that goes on names its caller's
// line on stderr every kWaitNoteAfter, so a test stopped at its limit says where.
// (The call's file and line as builtins: clang 14 has no std::source_location.)
void runLoopUntil(const std::function<bool()>& done, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
// As above, but false once `timeout` has passed first: for a test of what does not happen.
bool runLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
inline constexpr std::chrono::seconds kWaitNoteAfter{10};
// Iterates the default main context for `duration`, then until nothing is ready to run.
void runLoopFor(std::chrono::milliseconds duration);

namespace detail {
// Starts `task` with `cancellable`; `finished` turns true when it has ended.
template <class T>
void startWatched(Task<T>& task, Cancellable cancellable, bool& finished) {
  auto& promise = task.handle().promise();
  promise.setCancellable(std::move(cancellable));
  promise.setOnDone([](void* flag) { *static_cast<bool*>(flag) = true; }, &finished);
  task.handle().resume();
}
}  // namespace detail

// Runs `task` to its end, however long that takes (see runLoopUntil).
template <class T>
T runUntilComplete(Task<T> task, Cancellable cancellable = {}, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  bool finished = false;
  detail::startWatched(task, std::move(cancellable), finished);
  runLoopUntil([&] { return finished; }, file, line);
  return task.handle().promise().takeResult();
}

// As above, but after `timeout` the task is destroyed and TimeoutError thrown.
template <class T>
T runUntilComplete(Task<T> task, std::chrono::milliseconds timeout, Cancellable cancellable = {}) {
  bool finished = false;
  detail::startWatched(task, std::move(cancellable), finished);
  if (!runLoopUntil([&] { return finished; }, timeout)) {
    throw TimeoutError("task did not complete within " + std::to_string(timeout.count()) + " ms");
  }
  return task.handle().promise().takeResult();
}

}  // namespace ov::async
