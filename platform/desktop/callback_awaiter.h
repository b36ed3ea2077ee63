#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/async/suspension.h"
#include "platform/async/task.h"

namespace ov::desktop {

// Awaits an operation that reports through a callback (a plug-in channel's reply, a clipboard
// request). `start` gets the function to deliver the result with; it may deliver at once or
// later, the awaiting task resumes from the loop either way. When the task is cancelled or
// destroyed first, a later delivery is dropped.
//
//   auto reply = CallbackAwaiter<Result>([&](auto deliver) { request(std::move(deliver)); });
//   Result result = co_await reply;
template <class T>
class CallbackAwaiter {
 public:
  using Deliver = std::function<void(T)>;

  explicit CallbackAwaiter(std::function<void(Deliver)> start) : start_(std::move(start)) {}
  CallbackAwaiter(const CallbackAwaiter&) = delete;
  CallbackAwaiter& operator=(const CallbackAwaiter&) = delete;
  ~CallbackAwaiter() { state_->waiting = nullptr; }

  bool await_ready() const noexcept { return false; }
  template <ov::async::detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspension_.arm(h, h.promise().cancellable());
    state_->waiting = &suspension_;
    start_([state = state_](T value) {
      if (state->waiting != nullptr && !state->value) {
        state->value.emplace(std::move(value));
        state->waiting->wake();
      }
    });
  }
  T await_resume() {
    state_->waiting = nullptr;
    suspension_.rethrowIfFailed();
    return std::move(*state_->value);
  }

 private:
  struct State {
    std::optional<T> value;
    ov::async::detail::Suspension* waiting = nullptr;
  };

  std::function<void(Deliver)> start_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  ov::async::detail::Suspension suspension_;
};

}  // namespace ov::desktop
