#pragma once

// Runs several tasks at once and waits until every one has finished:
//
//   std::vector<Task<void>> loads;
//   for (auto& part : parts) loads.push_back(loadPart(part));
//   auto all = whenAll(std::move(loads));
//   co_await all;                      // the first failure, once all have ended
//
// The tasks share the awaiting task's cancellable. They start in order, each running until its
// first suspension before the next starts.

#include <exception>
#include <vector>

#include "platform/async/suspension.h"
#include "platform/async/task.h"

namespace ov::async {

namespace detail {

class WhenAllAwaiter {
 public:
  explicit WhenAllAwaiter(std::vector<Task<void>>& tasks) : tasks_(tasks) {}
  WhenAllAwaiter(const WhenAllAwaiter&) = delete;
  WhenAllAwaiter& operator=(const WhenAllAwaiter&) = delete;

  bool await_ready() const noexcept { return tasks_.empty(); }
  template <TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspension_.arm(h, h.promise().cancellable());
    left_ = tasks_.size();
    for (Task<void>& task : tasks_) {
      auto& promise = task.handle().promise();
      promise.setCancellable(h.promise().cancellable());
      promise.setRoot(h.promise().root());
      promise.setOnDone(&WhenAllAwaiter::onDone, this);
    }
    for (Task<void>& task : tasks_)
      task.handle().resume();
  }
  void await_resume() {
    suspension_.rethrowIfFailed();
    for (Task<void>& task : tasks_)
      task.handle().promise().takeResult();
  }

 private:
  static void onDone(void* self) {
    auto* awaiter = static_cast<WhenAllAwaiter*>(self);
    if (--awaiter->left_ == 0)
      awaiter->suspension_.wake();
  }

  std::vector<Task<void>>& tasks_;
  std::size_t left_ = 0;
  Suspension suspension_;
};

}  // namespace detail

inline Task<void> whenAll(std::vector<Task<void>> tasks) {
  detail::WhenAllAwaiter all(tasks);
  co_await all;
}

}  // namespace ov::async
