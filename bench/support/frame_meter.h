// Frame times of widgets on screen, for the benchmarks of what users watch.
#pragma once

#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <vector>

namespace ov::bench {

// Runs an action and the frame it causes; returns the milliseconds of work: the action itself
// plus the frame clock's phases from before-paint to after-paint (layout and painting), without
// the wait for the clock's next tick. The widget must be shown in a mapped window.
class FrameMeter {
 public:
  explicit FrameMeter(Gtk::Widget& widget);
  ~FrameMeter();
  FrameMeter(const FrameMeter&) = delete;
  FrameMeter& operator=(const FrameMeter&) = delete;

  double frame(const std::function<void()>& action = [] {});

 private:
  using Clock = std::chrono::steady_clock;
  Gtk::Widget& widget_;
  GdkFrameClock* clock_;
  gulong before_ = 0, after_ = 0;
  Clock::time_point paintStart_, paintEnd_;
  bool painted_ = false;
};

// Frame times in milliseconds, reported as their median, 95th percentile and count.
struct FrameTimes {
  std::vector<double> ms;

  void measure(const std::function<void()>& work);
  void report(benchmark::State& state);
};

}  // namespace ov::bench
