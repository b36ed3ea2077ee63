#include "platform/async/periodic_timer.h"

#include <glib.h>

#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/async/suspension.h"

namespace ov::async {

class PeriodicTimer::TickAwaiter {
 public:
  explicit TickAwaiter(PeriodicTimer* timer) : timer_(timer) {}
  TickAwaiter(const TickAwaiter&) = delete;
  TickAwaiter& operator=(const TickAwaiter&) = delete;
  ~TickAwaiter() {
    if (timer_ != nullptr && timer_->waiter_ == this)
      timer_->waiter_ = nullptr;
  }

  bool await_ready() {
    if (!timer_->missedTick_)
      return false;
    timer_->missedTick_ = false;
    return true;
  }
  template <detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    if (timer_->waiter_ != nullptr)
      throw std::logic_error("PeriodicTimer: one waiter at a time");
    timer_->waiter_ = this;
    suspension_.arm(h, h.promise().cancellable());
  }
  void await_resume() { suspension_.rethrowIfFailed(); }

  void tick() {
    timer_->waiter_ = nullptr;
    suspension_.wake();
  }
  void timerGone() {
    timer_ = nullptr;
    suspension_.wake(std::make_exception_ptr(CancelledError()));
  }

 private:
  PeriodicTimer* timer_;
  detail::Suspension suspension_;
};

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds interval) {
  auto ms = interval.count() < 1 ? 1 : interval.count();
  source_ = g_timeout_add(static_cast<guint>(ms), &PeriodicTimer::onTick, this);
}

PeriodicTimer::~PeriodicTimer() {
  g_source_remove(source_);
  if (waiter_ != nullptr)
    waiter_->timerGone();
}

Task<void> PeriodicTimer::next() {
  TickAwaiter awaiter(this);
  co_await awaiter;
}

int PeriodicTimer::onTick(void* self) {
  auto* timer = static_cast<PeriodicTimer*>(self);
  if (timer->waiter_ != nullptr) {
    timer->waiter_->tick();
  } else {
    timer->missedTick_ = true;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace ov::async
