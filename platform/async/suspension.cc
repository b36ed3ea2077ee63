#include "platform/async/suspension.h"

#include "platform/async/errors.h"
#include "platform/async/resume_guard.h"

namespace ov::async::detail {

Suspension::~Suspension() {
  if (idleSource_ != 0)
    g_source_remove(idleSource_);
  disconnect();
}

void Suspension::arm(std::coroutine_handle<> h, const Cancellable& cancellable) {
  handle_ = h;
  if (cancellable) {
    cancellable_ = cancellable;
    // Runs onCancelled at once when already cancelled.
    cancelHandler_ = g_cancellable_connect(cancellable_.get(), G_CALLBACK(&Suspension::onCancelled),
                                           this, nullptr);
  }
}

void Suspension::wake(std::exception_ptr error) {
  if (woken_)
    return;
  woken_ = true;
  error_ = std::move(error);
  idleSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, &Suspension::onIdle, this, nullptr);
}

void Suspension::onCancelled(GCancellable*, void* self) {
  static_cast<Suspension*>(self)->wake(std::make_exception_ptr(CancelledError()));
}

int Suspension::onIdle(void* self) {
  auto* s = static_cast<Suspension*>(self);
  s->idleSource_ = 0;
  s->disconnect();
  // The awaiter (and with it this object) may be destroyed by the resumed coroutine.
  std::coroutine_handle<> h = s->handle_;
  if (h) {
    ResumeGuard guard(s->root_);
    h.resume();
  }
  return G_SOURCE_REMOVE;
}

void Suspension::disconnect() {
  if (cancelHandler_ != 0) {
    g_cancellable_disconnect(cancellable_.get(), cancelHandler_);
    cancelHandler_ = 0;
  }
}

}  // namespace ov::async::detail
