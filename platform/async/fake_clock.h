#pragma once

#include "platform/async/clock.h"

namespace ov::async {

// A clock that moves only when told; wall and monotonic time advance together.
class FakeClock : public Clock {
 public:
  explicit FakeClock(WallTime start = WallTime(std::chrono::seconds(1'700'000'000)))
      : wall_(start), monotonic_(std::chrono::hours(1)) {}

  WallTime now() const override { return wall_; }
  MonotonicTime monotonicNow() const override { return monotonic_; }

  void advance(std::chrono::nanoseconds by) {
    wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
    monotonic_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by);
  }
  // Sets the wall time only, as when the user changes the system time.
  void setWallTime(WallTime t) { wall_ = t; }

 private:
  WallTime wall_;
  MonotonicTime monotonic_;
};

}  // namespace ov::async
