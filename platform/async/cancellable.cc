#include "platform/async/cancellable.h"

namespace ov::async {

CancellationLink::CancellationLink(const Cancellable& from, const Cancellable& to)
    : from_(from), to_(to) {
  if (from_ && to_) {
    handler_ = g_cancellable_connect(from_.get(), G_CALLBACK(&CancellationLink::forward), to_.get(),
                                     nullptr);
  }
}

CancellationLink::~CancellationLink() {
  if (handler_ != 0)
    g_cancellable_disconnect(from_.get(), handler_);
}

void CancellationLink::forward(GCancellable*, void* to) {
  g_cancellable_cancel(static_cast<GCancellable*>(to));
}

}  // namespace ov::async
