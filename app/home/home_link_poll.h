#pragma once

#include <chrono>
#include <optional>

#include "platform/async/clock.h"

namespace ov {

// The decisions of the home screen's link poll: while the login is being linked, check again
// every 30 seconds for at most 25 minutes from when the poll began. A poll that stopped itself
// stays stopped while the reason stays "linking"; leaving "linking" forgets its start.
class HomeLinkPoll {
 public:
  static constexpr std::chrono::seconds kInterval{30};
  static constexpr std::chrono::seconds kLimit{1'500};

  enum class Change { none, start, cancel };
  enum class Tick { recheck, stop };

  explicit HomeLinkPoll(async::Clock& clock) : clock_(clock) {}

  // After every sync-state update; says whether the timer must start or be cancelled.
  Change update(bool linking);
  // On every timer tick.
  Tick tick();

  bool hasTimer() const { return hasTimer_; }
  bool timerRunning() const { return hasTimer_ && !stopped_; }

 private:
  async::Clock& clock_;
  bool hasTimer_ = false;
  bool stopped_ = false;
  std::optional<async::Clock::MonotonicTime> start_;
};

}  // namespace ov
