#pragma once

// A value that arrives later from a callback (a dialog's answer, a button press), awaited by one
// task:
//
//   async::Completer<bool> answer;
//   showDialog(..., [answer](bool yes) mutable { answer.complete(yes); });
//   bool yes = co_await answer.wait();
//
// Copies share one state; the first complete() wins. A waiter that goes away stops waiting; a
// cancelled waiter ends with CancelledError. Completing before anyone waits keeps the value.

#include <memory>
#include <optional>

#include "platform/async/suspension.h"
#include "platform/async/task.h"

namespace ov::async {

template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<State>()) {}

  void complete(T value) {
    if (state_->value)
      return;
    state_->value.emplace(std::move(value));
    if (state_->waiter)
      state_->waiter->wake();
  }
  bool completed() const { return state_->value.has_value(); }

  Task<T> wait() {
    Awaiter awaiter(state_);
    co_return co_await awaiter;
  }

 private:
  class Awaiter;
  struct State {
    std::optional<T> value;
    Awaiter* waiter = nullptr;
  };

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() { leave(); }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
      state_->waiter = this;
      suspension_.arm(h, h.promise().cancellable());
    }
    T await_resume() {
      leave();
      suspension_.rethrowIfFailed();
      return *state_->value;
    }
    void wake() { suspension_.wake(); }

   private:
    void leave() {
      if (state_->waiter == this)
        state_->waiter = nullptr;
    }
    std::shared_ptr<State> state_;
    detail::Suspension suspension_;
  };

  std::shared_ptr<State> state_;
};

}  // namespace ov::async
