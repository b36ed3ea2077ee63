#pragma once

// Task<T>: a lazily started coroutine resumed on the GLib main loop.
//
//   ov::async::Task<std::string> loadName(Service& s) {
//     auto reply = s.fetch();          // bind tasks and awaiters to a name before co_await
//     Reply r = co_await reply;        // (g++ 12 mishandles temporaries in co_await)
//     co_return r.name;
//   }
//   scope_.spawn(showName());          // top-level work only through a TaskScope
//
// Exceptions thrown in a task reach whoever awaits it. A task awaited by another inherits the
// awaiting task's cancellable; every awaitable in this module completes with CancelledError once
// that cancellable is cancelled. Destroying a Task destroys its (suspended) frame; pending
// operations are then abandoned safely and their results dropped.

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/async/cancellable.h"

namespace ov::async {

template <class T = void>
class Task;

namespace detail {

class PromiseBase {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) const noexcept {
      PromiseBase& p = h.promise();
      if (p.continuation_)
        return p.continuation_;
      // Copied first: the callback may destroy this frame.
      auto fn = p.onDone_;
      void* ctx = p.onDoneContext_;
      if (fn != nullptr)
        fn(ctx);
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  const Cancellable& cancellable() const { return cancellable_; }
  void setCancellable(Cancellable c) { cancellable_ = std::move(c); }
  void setContinuation(std::coroutine_handle<> h) { continuation_ = h; }
  // For a task nobody awaits: `fn(context)` runs once the task has finished; it may destroy it.
  void setOnDone(void (*fn)(void*), void* context) {
    onDone_ = fn;
    onDoneContext_ = context;
  }
  std::exception_ptr error() const { return error_; }
  // Identifies the top-level task this frame belongs to (its TaskScope entry); inherited by
  // awaited tasks like the cancellable.
  const void* root() const { return root_; }
  void setRoot(const void* root) { root_ = root; }

 protected:
  void rethrowIfFailed() const {
    if (error_)
      std::rethrow_exception(error_);
  }

 private:
  std::coroutine_handle<> continuation_;
  void (*onDone_)(void*) = nullptr;
  void* onDoneContext_ = nullptr;
  std::exception_ptr error_;
  Cancellable cancellable_;
  const void* root_ = nullptr;
};

template <class T>
class Promise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }
  T takeResult() {
    rethrowIfFailed();
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void takeResult() const { rethrowIfFailed(); }
};

template <class P>
concept TaskPromise = std::is_base_of_v<PromiseBase, P>;

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) noexcept : h_(h) {}
  Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return h_ && h_.done(); }
  Handle handle() const { return h_; }

  class Awaiter {
   public:
    explicit Awaiter(Handle h) : h_(h) {}
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <detail::TaskPromise P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
      promise_type& child = h_.promise();
      child.setContinuation(caller);
      if (!child.cancellable())
        child.setCancellable(caller.promise().cancellable());
      if (child.root() == nullptr)
        child.setRoot(caller.promise().root());
      return h_;
    }
    T await_resume() {
      if (!h_)
        throw std::logic_error("co_await on an empty Task");
      return h_.promise().takeResult();
    }

   private:
    Handle h_;
  };

  Awaiter operator co_await() & noexcept { return Awaiter(h_); }
  Awaiter operator co_await() && noexcept { return Awaiter(h_); }

 private:
  void reset() {
    if (h_)
      h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Runs `task` on `cancellable` instead of inheriting the awaiting task's one.
template <class T>
Task<T> withCancellable(Task<T> task, Cancellable cancellable) {
  if (task.valid())
    task.handle().promise().setCancellable(std::move(cancellable));
  return task;
}

// `Cancellable c = co_await thisCancellable();` gives the running task's cancellable (may be
// empty), e.g. to pass to a GIO call made by hand.
class CurrentCancellable {
 public:
  bool await_ready() const noexcept { return false; }
  template <detail::TaskPromise P>
  bool await_suspend(std::coroutine_handle<P> h) {
    c_ = h.promise().cancellable();
    return false;
  }
  Cancellable await_resume() { return std::move(c_); }

 private:
  Cancellable c_;
};
inline CurrentCancellable thisCancellable() {
  return {};
}

}  // namespace ov::async
