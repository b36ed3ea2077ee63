#pragma once

// Time as the application reads it: wall time for what is stored or shown, monotonic time for
// ages and intervals. Take a Clock& in the constructor; tests pass a FakeClock.
//
//   if (clock_.monotonicNow() - fetchedAt_ > std::chrono::minutes(5)) refetch();

#include <chrono>

namespace ov::async {

class Clock {
 public:
  using WallTime = std::chrono::system_clock::time_point;
  using MonotonicTime = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual MonotonicTime monotonicNow() const = 0;
};

class SystemClock : public Clock {
 public:
  WallTime now() const override { return std::chrono::system_clock::now(); }
  MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace ov::async
