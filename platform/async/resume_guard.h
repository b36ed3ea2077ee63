#pragma once

#include <functional>

namespace ov::async::detail {

// Marks the task tree `root` as running while a loop callback resumes one of its frames. A
// TaskScope destroyed meanwhile from inside that tree cannot destroy the running frame; it
// hands it to deferDestruction(), and the frame is destroyed as soon as the resume returns,
// i.e. at its next suspension, without ever being resumed again.
class ResumeGuard {
 public:
  explicit ResumeGuard(const void* root);
  ~ResumeGuard();
  ResumeGuard(const ResumeGuard&) = delete;
  ResumeGuard& operator=(const ResumeGuard&) = delete;

  static bool isRunning(const void* root);
  static void deferDestruction(const void* root, std::function<void()> destroy);
};

}  // namespace ov::async::detail
