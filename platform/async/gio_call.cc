#include "platform/async/gio_call.h"

#include "platform/async/errors.h"
#include "platform/async/resume_guard.h"

namespace ov::async::detail {

std::exception_ptr errorFromGError(GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return std::make_exception_ptr(CancelledError());
  }
  return std::make_exception_ptr(GioError(error->domain, error->code, error->message));
}

GioCallStateBase::~GioCallStateBase() {
  disconnect();
}

void GioCallStateBase::disconnect() {
  if (parentHandler_ != 0) {
    g_cancellable_disconnect(parent_.get(), parentHandler_);
    parentHandler_ = 0;
  }
}

void GioCallStateBase::link(const Cancellable& parent) {
  if (!parent)
    return;
  parent_ = parent;
  parentHandler_ = g_cancellable_connect(
      parent_.get(), G_CALLBACK(&GioCallStateBase::onParentCancelled), this, nullptr);
}

void GioCallStateBase::onParentCancelled(GCancellable*, void* self) {
  static_cast<GioCallStateBase*>(self)->own.cancel();
}

void GioCallStateBase::abandon() {
  abandoned = true;
  handle = {};
  own.cancel();
  // Not yet called back: the idle after the callback frees the state.
}

void GioCallStateBase::resumeLater() {
  // GIO may call back from inside a cancellation; resume from a fresh dispatch instead.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GioCallStateBase::onIdle, this, nullptr);
}

int GioCallStateBase::onIdle(void* self) {
  auto* state = static_cast<GioCallStateBase*>(self);
  state->disconnect();
  state->completed = true;
  if (state->abandoned) {
    delete state;
  } else {
    ResumeGuard guard(state->root);
    state->handle.resume();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace ov::async::detail
