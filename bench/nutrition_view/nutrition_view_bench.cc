// From the bytes of a sample report to the first frame of its view at the report screen's width,
// by phase: parse (JSON and rules), build (widgets), layout (up to the first allocation settling)
// and paint. The view is put into a window already shown, as the report screen does.
// `layout_passes` counts the view's allocations: one is the goal.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/box.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "ui/theme.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string sampleBytes(const std::string& file) {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) + "/assets/demo/legacy/" + file);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void bytesToFirstFrame(benchmark::State& state, const std::string& file, bool detox) {
  const std::string bytes = sampleBytes(file);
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
  double parse = 0, build = 0, layout = 0, paint = 0, passes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto report = ov::LegacyReport::fromJson(ov::json::Json::parse(bytes));
    const auto parsed = Clock::now();
    auto* view = Gtk::manage(
        new ov::NutritionReportView(report, ov::ReportQuery(), detox, "https://example.org/",
                                    !detox, std::make_shared<ov::NutritionViewState>()));
    int allocations = 0;
    view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
    slot.pack_start(*view, Gtk::PACK_SHRINK);
    const auto built = Clock::now();
    view->show_all();
    settle();
    const auto laidOut = Clock::now();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
    const auto painted = Clock::now();
    parse += ms(start, parsed);
    build += ms(parsed, built);
    layout += ms(built, laidOut);
    paint += ms(laidOut, painted);
    passes += allocations;
    state.PauseTiming();
    delete view;
    settle();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / n;
  state.counters["build_ms"] = build / n;
  state.counters["layout_ms"] = layout / n;
  state.counters["paint_ms"] = paint / n;
  state.counters["layout_passes"] = passes / n;
}

void BytesToFirstFrame(benchmark::State& state) {
  bytesToFirstFrame(state, "nutrition_sample.json", false);
}
BENCHMARK(BytesToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

void DetoxBytesToFirstFrame(benchmark::State& state) {
  bytesToFirstFrame(state, "detox_sample.json", true);
}
BENCHMARK(DetoxBytesToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
