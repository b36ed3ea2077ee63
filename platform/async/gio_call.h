#pragma once

// Awaiting a GIO-style asynchronous call (`*_async` + `*_finish`):
//
//   auto read = ov::async::GioCall<GObjectPtr<GFileInputStream>>(
//       [file](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
//         g_file_read_async(file, G_PRIORITY_DEFAULT, c, cb, data);
//       },
//       [](GObject* source, GAsyncResult* result, GError** error) {
//         return GObjectPtr<GFileInputStream>(g_file_read_finish(G_FILE(source), result, error));
//       });
//   GObjectPtr<GFileInputStream> stream = co_await read;
//
// The finisher must return an owning value: it also runs when the awaiting frame is gone, so that
// the result is released. A GError becomes GioError (CancelledError for G_IO_ERROR_CANCELLED).
// Each call has its own GCancellable, cancelled by the task's cancellable and when the awaiting
// frame is destroyed; the GIO callback always comes and frees the call's state.

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "platform/async/cancellable.h"
#include "platform/async/task.h"

namespace ov::async {

namespace detail {

std::exception_ptr errorFromGError(GError* error);

// Shared between a GioCall and the loop until the GIO callback has come.
class GioCallStateBase {
 public:
  virtual ~GioCallStateBase();
  void link(const Cancellable& parent);
  void abandon();
  void resumeLater();
  std::coroutine_handle<> handle;
  const void* root = nullptr;
  bool abandoned = false;
  bool completed = false;
  std::exception_ptr error;
  Cancellable own = Cancellable::create();

 private:
  static void onParentCancelled(GCancellable*, void* self);
  void disconnect();
  static int onIdle(void* self);
  Cancellable parent_;
  unsigned long parentHandler_ = 0;
};

}  // namespace detail

template <class Result>
class GioCall {
 public:
  using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
  using Finish = std::function<Result(GObject*, GAsyncResult*, GError**)>;

  // With `cancellable` the call follows that one instead of the awaiting task's.
  GioCall(Start start, Finish finish, Cancellable cancellable = {})
      : start_(std::move(start)),
        finish_(std::move(finish)),
        cancellable_(std::move(cancellable)) {}
  GioCall(const GioCall&) = delete;
  GioCall& operator=(const GioCall&) = delete;
  ~GioCall() {
    if (state_ == nullptr)
      return;
    if (state_->completed && !state_->handle) {
      delete state_;  // woken and resumed: nothing else refers to it
    } else {
      state_->abandon();
    }
  }

  bool await_ready() const noexcept { return false; }
  template <detail::TaskPromise P>
  void await_suspend(std::coroutine_handle<P> h) {
    state_ = new State(std::move(finish_));
    state_->handle = h;
    state_->root = h.promise().root();
    state_->link(cancellable_ ? cancellable_ : h.promise().cancellable());
    try {
      start_(state_->own.get(), &GioCall::onReady, state_);
    } catch (...) {
      state_->completed = true;  // never started: freed at once by the destructor
      state_->handle = {};
      throw;
    }
  }
  Result await_resume() {
    state_->handle = {};
    if (state_->error)
      std::rethrow_exception(state_->error);
    return std::move(*state_->result);
  }

 private:
  struct State : detail::GioCallStateBase {
    explicit State(Finish f) : finish(std::move(f)) {}
    Finish finish;
    std::optional<Result> result;
  };

  static void onReady(GObject* source, GAsyncResult* res, gpointer data) {
    auto* state = static_cast<State*>(data);
    GError* error = nullptr;
    try {
      state->result.emplace(state->finish(source, res, &error));
      if (error != nullptr) {
        state->error = detail::errorFromGError(error);
        g_error_free(error);
      }
    } catch (...) {
      if (error != nullptr)
        g_error_free(error);
      state->error = std::current_exception();
    }
    state->resumeLater();
  }

  Start start_;
  Finish finish_;
  Cancellable cancellable_;
  State* state_ = nullptr;
};

}  // namespace ov::async
