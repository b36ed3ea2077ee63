#pragma once

// One operation in flight shared by many callers:
//
//   SharedTask<Profile> profile_{[this] { return fetchProfile(); }};
//   ...
//   auto p = profile_.get();   // the first caller starts fetchProfile(); the others join it
//   Profile profile = co_await p;
//
// Every caller that is waiting when the operation ends gets its result (a copy) or its exception.
// The next get() after that starts a new operation. The operation runs on its own cancellable:
// a caller that goes away or is cancelled stops waiting but does not stop the operation for the
// others; destroying the SharedTask cancels it and ends every wait with CancelledError.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/async/errors.h"
#include "platform/async/suspension.h"
#include "platform/async/task.h"

namespace ov::async {

template <class T>
class SharedTask {
 public:
  using Factory = std::function<Task<T>()>;

  explicit SharedTask(Factory factory) : factory_(std::move(factory)) {}
  SharedTask(const SharedTask&) = delete;
  SharedTask& operator=(const SharedTask&) = delete;
  ~SharedTask() {
    if (flight_ == nullptr)
      return;
    flight_->cancellable.cancel();
    flight_->task = {};
    flight_->finish(std::make_exception_ptr(CancelledError()));
  }

  Task<T> get() {
    std::shared_ptr<Flight> flight = start();
    JoinAwaiter join(std::move(flight));
    co_return co_await join;
  }

  bool inFlight() const { return flight_ != nullptr; }

 private:
  class JoinAwaiter;

  struct Flight {
    Task<T> task;
    Cancellable cancellable = Cancellable::create();
    std::vector<JoinAwaiter*> waiters;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};

    void finish(std::exception_ptr e) {
      done = true;
      error = std::move(e);
      auto woken = std::move(waiters);
      for (JoinAwaiter* w : woken)
        w->wake(error);
    }
  };

  class JoinAwaiter {
   public:
    explicit JoinAwaiter(std::shared_ptr<Flight> flight) : flight_(std::move(flight)) {}
    JoinAwaiter(const JoinAwaiter&) = delete;
    JoinAwaiter& operator=(const JoinAwaiter&) = delete;
    ~JoinAwaiter() { leave(); }

    bool await_ready() const noexcept { return flight_->done; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
      flight_->waiters.push_back(this);
      suspension_.arm(h, h.promise().cancellable());
    }
    T await_resume() {
      leave();
      suspension_.rethrowIfFailed();
      if (flight_->error)
        std::rethrow_exception(flight_->error);
      if constexpr (!std::is_void_v<T>)
        return *flight_->value;
    }
    void wake(std::exception_ptr e) { suspension_.wake(std::move(e)); }

   private:
    void leave() { std::erase(flight_->waiters, this); }
    std::shared_ptr<Flight> flight_;
    detail::Suspension suspension_;
  };

  std::shared_ptr<Flight> start() {
    if (flight_ != nullptr)
      return flight_;
    Task<T> task = factory_();
    flight_ = std::make_shared<Flight>();
    flight_->task = std::move(task);
    auto& promise = flight_->task.handle().promise();
    promise.setCancellable(flight_->cancellable);
    promise.setOnDone(&SharedTask::onDone, this);
    // Kept alive here: the operation may finish before start() returns.
    std::shared_ptr<Flight> flight = flight_;
    flight_->task.handle().resume();
    return flight;
  }

  static void onDone(void* self) {
    auto* shared = static_cast<SharedTask*>(self);
    std::shared_ptr<Flight> flight = std::move(shared->flight_);
    auto& promise = flight->task.handle().promise();
    std::exception_ptr error = promise.error();
    if (!error) {
      try {
        if constexpr (std::is_void_v<T>) {
          promise.takeResult();
        } else {
          flight->value.emplace(promise.takeResult());
        }
      } catch (...) {
        error = std::current_exception();
      }
    }
    flight->finish(error);
  }

  Factory factory_;
  std::shared_ptr<Flight> flight_;
};

}  // namespace ov::async
