/*
 * Times the way from report bytes to a drawn view and publishes the mean of each phase as a
 * counter. bytesToFirstFrame loads a sample and hands its bytes to reportBytesToFirstFrame, which
 * keeps one window open and parses, builds, lays out, draws and deletes a fresh view in each
 * round. Layout happens by running the GTK main loop by hand, so GTK has to be initialised first,
 * as runWithGtk does.
 */
#include "bench/support/first_frame.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/box.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "ui/theme.h"

namespace ov::bench {
namespace {

using Clock = std::chrono::steady_clock;

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

// Widgets and labels under `widget`, itself included.
void countWidgets(Gtk::Widget& widget, double& widgets, double& labels) {
  ++widgets;
  // GTK_IS_LABEL also holds for subclasses of GtkLabel. A label adds to both totals, which keep
  // growing over the rounds until the caller divides them.
  if (GTK_IS_LABEL(widget.gobj()))
    ++labels;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children())
      countWidgets(*child, widgets, labels);
}

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

std::string sampleBytes(const std::string& file) {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) + "/assets/demo/legacy/" + file);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void bytesToFirstFrame(benchmark::State& state, const std::string& sample,
                       const ViewFactory& makeView) {
  const std::string bytes = sampleBytes(sample);
  if (bytes.empty()) {
    state.SkipWithError(("no sample " + sample).c_str());
    return;
  }
  reportBytesToFirstFrame(state, bytes, makeView);
}

void reportBytesToFirstFrame(benchmark::State& state, const std::string& bytes,
                             const ViewFactory& makeView) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1100, 4000);
  // The report screen's window is up (showing its spinner) before the report arrives; the view
  // scrolls in it.
  Gtk::OffscreenWindow window;
  window.set_default_size(1100, 800);
  Gtk::ScrolledWindow scroller;
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  Gtk::Box slot(Gtk::ORIENTATION_VERTICAL);
  scroller.add(slot);
  window.add(scroller);
  window.show_all();
  settle();
  double parse = 0, build = 0, layout = 0, paint = 0, passes = 0, widgets = 0, labels = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto report = LegacyReport::fromJson(json::Json::parse(bytes));
    const auto parsed = Clock::now();
    Gtk::Widget* view = makeView(report);
    int allocations = 0;
    // Connected before the view is packed, so that its very first allocation is counted; the wait
    // below depends on that count.
    view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
    slot.pack_start(*view, Gtk::PACK_SHRINK);
    const auto built = Clock::now();
    view->show_all();
    // The frame clock may not have laid the view out yet when no events are pending.
    settle();
    // A blocking iteration sleeps until the next event instead of spinning. The settle after it
    // brings follow-up allocations into the layout time and the count.
    while (allocations == 0)
      Gtk::Main::iteration(true);
    settle();
    const auto laidOut = Clock::now();
    auto cr = Cairo::Context::create(surface);
    // Drawing goes to the image surface, so paint covers the view down to 4000 pixels, not just
    // the 800 the window shows.
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
    const auto painted = Clock::now();
    parse += ms(start, parsed);
    build += ms(parsed, built);
    layout += ms(built, laidOut);
    paint += ms(laidOut, painted);
    passes += allocations;
    // Deleting the view also takes it out of the slot; settling here keeps the resulting events
    // out of the next round's phases.
    state.PauseTiming();
    countWidgets(*view, widgets, labels);
    delete view;
    settle();
    state.ResumeTiming();
  }
  // Sums become means per round: 2, 1 and 1 allocations over three rounds give 1.33 layout passes.
  const auto n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / n;
  state.counters["build_ms"] = build / n;
  state.counters["layout_ms"] = layout / n;
  state.counters["paint_ms"] = paint / n;
  state.counters["layout_passes"] = passes / n;
  state.counters["widgets"] = widgets / n;
  state.counters["labels"] = labels / n;
}

int runWithGtk(int argc, char** argv) {
  // Gtk::Main comes first because the theme needs GTK running, and it removes GTK's own options
  // from argv before the benchmark library parses the rest.
  Gtk::Main kit(argc, argv);
  ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace ov::bench
