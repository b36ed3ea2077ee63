#include "platform/async/run_until_complete.h"

#include <glib.h>

#include <iostream>

#include "platform/async/wait_site.h"

namespace ov::async {

namespace {

// Wakes the loop now and then while it lives: `done` may depend on another thread (a test server).
class Tick {
 public:
  Tick()
      : id_(g_timeout_add(
            5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr)) {}
  ~Tick() { g_source_remove(id_); }
  Tick(const Tick&) = delete;
  Tick& operator=(const Tick&) = delete;

 private:
  guint id_;
};

}  // namespace

void runLoopUntil(const std::function<bool()>& done, const char* file, int line) {
  const gint64 noteEvery = std::chrono::microseconds(kWaitNoteAfter).count();
  const gint64 start = g_get_monotonic_time();
  gint64 nextNote = start + noteEvery;
  // Where a test past its limit stands, for its watchdog.
  const WaitSiteScope site(file, line);
  Tick tick;
  while (!done()) {
    g_main_context_iteration(nullptr, TRUE);
    if (const gint64 now = g_get_monotonic_time(); now >= nextNote) {
      std::cerr << "still waiting after " << (now - start) / G_USEC_PER_SEC
                << " s for the condition at " << file << ":" << line << std::endl;
      nextNote = now + noteEvery;
    }
  }
}

bool runLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const gint64 deadline = g_get_monotonic_time() + timeout.count() * 1000;
  Tick tick;
  bool ok = false;
  while (!(ok = done()) && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
  }
  return ok;
}

void runLoopFor(std::chrono::milliseconds duration) {
  runLoopUntil([] { return false; }, duration);
  // A busy machine can let the time pass in a few turns of the loop: what is ready by its end runs
  // too, so what follows sees all the work the duration let in.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace ov::async
