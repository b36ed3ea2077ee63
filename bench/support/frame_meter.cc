/*
 * Measures the work of single frames and condenses many such times into counters. FrameMeter
 * listens to the widget's frame clock, whose signals stamp the start and end of painting while
 * frame() runs the main loop; FrameTimes collects the results, or times work that needs no frame.
 */
#include "bench/support/frame_meter.h"

#include <algorithm>

namespace ov::bench {

// GTK returns a frame clock only for a realized widget, so the widget has to be shown before the
// meter is made.
FrameMeter::FrameMeter(Gtk::Widget& widget)
    : widget_(widget), clock_(gtk_widget_get_frame_clock(widget.gobj())) {
  before_ = g_signal_connect(clock_, "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                               static_cast<FrameMeter*>(self)->paintStart_ = Clock::now();
                             }),
                             this);
  after_ = g_signal_connect(clock_, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                              auto* meter = static_cast<FrameMeter*>(self);
                              meter->paintEnd_ = Clock::now();
                              meter->painted_ = true;
                            }),
                            this);
}

// The handlers hold a raw pointer to this meter, and the clock can outlive it.
FrameMeter::~FrameMeter() {
  g_signal_handler_disconnect(clock_, before_);
  g_signal_handler_disconnect(clock_, after_);
}

double FrameMeter::frame(const std::function<void()>& action) {
  painted_ = false;
  const auto start = Clock::now();
  action();
  const auto acted = Clock::now();
  // Requests a frame even when the action changed nothing, as with the default empty action.
  widget_.queue_draw();
  const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (!painted_ && g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  using Ms = std::chrono::duration<double, std::milli>;
  // The gap between the action's end and before-paint is left out: 2 ms of action, 10 ms of
  // waiting and 4 ms of painting give 6.
  return Ms(acted - start).count() + Ms(paintEnd_ - paintStart_).count();
}

void FrameTimes::measure(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  ms.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void FrameTimes::report(benchmark::State& state) {
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  // Picks a measured value without interpolating: of 10 sorted times, 0.5 takes index 5 and 0.95
  // takes index 9, the slowest.
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["frames"] = static_cast<double>(ms.size());
}

}  // namespace ov::bench
