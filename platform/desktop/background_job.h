#pragma once

#include <functional>

#include "platform/async/task.h"

namespace ov::desktop {

// Runs blocking file work (fsync, large writes) on a GLib worker thread and completes on the main
// loop; an exception thrown by `job` is rethrown to the awaiting task. `job` must own what it
// uses: it runs to its end even when the awaiting task is cancelled or destroyed.
ov::async::Task<void> runInBackground(std::function<void()> job);

}  // namespace ov::desktop
