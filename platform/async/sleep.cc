#include "platform/async/sleep.h"

#include <glib.h>

#include <memory>

#include "platform/async/suspension.h"

namespace ov::async {

namespace {

class SleepAwaiter {
 public:
  explicit SleepAwaiter(std::chrono::milliseconds duration) : duration_(duration) {}
  SleepAwaiter(const SleepAwaiter&) = delete;
  SleepAwaiter& operator=(const SleepAwaiter&) = delete;
  ~SleepAwaiter() {
    if (timer_ != 0)
      g_source_remove(timer_);
  }

  bool await_ready() const noexcept { return false; }
  template <detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    suspension_.arm(h, h.promise().cancellable());
    if (suspension_.woken())
      return;  // already cancelled
    auto ms = duration_.count() < 0 ? 0 : duration_.count();
    timer_ = g_timeout_add(static_cast<guint>(ms), &SleepAwaiter::onTimer, this);
  }
  void await_resume() { suspension_.rethrowIfFailed(); }

 private:
  static int onTimer(void* self) {
    auto* awaiter = static_cast<SleepAwaiter*>(self);
    awaiter->timer_ = 0;
    awaiter->suspension_.wake();
    return G_SOURCE_REMOVE;
  }

  std::chrono::milliseconds duration_;
  unsigned timer_ = 0;
  detail::Suspension suspension_;
};

}  // namespace

Task<void> sleepFor(std::chrono::milliseconds duration) {
  SleepAwaiter awaiter(duration);
  co_await awaiter;
}

}  // namespace ov::async
