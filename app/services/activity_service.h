#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// Tells the back end that the user is active on this platform and version: when a home screen
// starts, and when the application returns to the foreground 30 minutes or more after the start
// of the last send that did not fail.
class ActivityTracker {
 public:
  static constexpr const char* platform = "linux";
  static constexpr std::chrono::minutes kInterval{30};

  // Sends one record; answers the first error's message, none when the back end took it. May
  // throw.
  using Send = std::function<async::Task<std::optional<std::string>>(std::string platform,
                                                                     std::string appVersion)>;
  // Calls its argument each time the application returns to the foreground.
  using ResumeSource = std::function<void(std::function<void()> onResume)>;

  ActivityTracker(async::Clock& clock, Send send, std::function<std::string()> readAppVersion);
  ActivityTracker(const ActivityTracker&) = delete;
  ActivityTracker& operator=(const ActivityTracker&) = delete;

  // Where foreground returns come from; the first start() listens to it, once per tracker.
  void setResumeSource(ResumeSource source) { resumeSource_ = std::move(source); }
  bool hasResumeSource() const { return static_cast<bool>(resumeSource_); }

  // Forgets the previous record and sends one.
  void start();
  async::Task<void> record();

  bool isDue() const;
  const std::optional<async::Clock::MonotonicTime>& lastRecorded() const { return lastRecorded_; }

 private:
  async::Clock& clock_;
  Send send_;
  std::function<std::string()> readAppVersion_;
  std::optional<std::string> appVersion_;
  ResumeSource resumeSource_;
  bool listening_ = false;
  std::optional<async::Clock::MonotonicTime> lastRecorded_;
  async::TaskScope scope_{"ActivityTracker"};
};

}  // namespace ov
