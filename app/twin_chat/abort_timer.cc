/*
 * Keeps at most one GLib timeout pending; when it fires, it records the expiry and cancels the
 * target.
 */
#include "app/twin_chat/abort_timer.h"

#include <glib.h>

namespace ov {

void AbortTimer::restart(std::chrono::milliseconds limit) {
  stop();
  source_ = g_timeout_add(static_cast<guint>(limit.count()), &AbortTimer::fire, this);
}

void AbortTimer::stop() {
  if (source_ != 0)
    g_source_remove(source_);
  source_ = 0;
}

int AbortTimer::fire(void* self) {
  auto* timer = static_cast<AbortTimer*>(self);
  // Returning G_SOURCE_REMOVE destroys the source, so its id is forgotten first and stop() cannot
  // remove it again.
  timer->source_ = 0;
  timer->expired_ = true;
  timer->target_.cancel();
  return G_SOURCE_REMOVE;
}

}  // namespace ov
