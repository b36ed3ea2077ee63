#pragma once

#include <functional>

namespace ov::engine {

// Runs the task from a fresh main-loop dispatch, never inside the caller's stack.
void postToMainLoop(std::function<void()> task);

}  // namespace ov::engine
