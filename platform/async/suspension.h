#pragma once

#include <coroutine>
#include <exception>

#include "platform/async/cancellable.h"
#include "platform/async/task.h"

namespace ov::async::detail {

// The waiting half of an awaiter that is woken by the loop (timers, shared results): resumes the
// coroutine from an idle dispatch, never from inside the caller of wake(). A cancelled
// cancellable wakes it with CancelledError. Destroying it (the awaiting frame is destroyed)
// removes every pending source, so nothing resumes afterwards.
class Suspension {
 public:
  Suspension() = default;
  Suspension(const Suspension&) = delete;
  Suspension& operator=(const Suspension&) = delete;
  ~Suspension();

  void arm(std::coroutine_handle<> h, const Cancellable& cancellable);
  template <TaskPromise P>
  void arm(std::coroutine_handle<P> h, const Cancellable& cancellable) {
    root_ = h.promise().root();
    arm(std::coroutine_handle<>(h), cancellable);
  }
  // First call wins; later ones are ignored.
  void wake(std::exception_ptr error = {});
  bool woken() const { return woken_; }
  // Rethrows the error the suspension was woken with.
  void rethrowIfFailed() const {
    if (error_)
      std::rethrow_exception(error_);
  }

 private:
  static void onCancelled(GCancellable*, void* self);
  static int onIdle(void* self);
  void disconnect();

  std::coroutine_handle<> handle_;
  const void* root_ = nullptr;
  std::exception_ptr error_;
  bool woken_ = false;
  unsigned idleSource_ = 0;
  Cancellable cancellable_;
  unsigned long cancelHandler_ = 0;
};

}  // namespace ov::async::detail
