#include "platform/async/run_until_complete.h"

#include <glib.h>

namespace ov::async {

bool runLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  // Wakes the loop now and then: `done` may depend on another thread (a test server).
  guint poll = g_timeout_add(
      5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && !expired) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(poll);
  if (!expired) {
    g_source_remove(timer);
  }
  return done();
}

void runLoopFor(std::chrono::milliseconds duration) {
  runLoopUntil([] { return false; }, duration);
}

}  // namespace ov::async
