// From the bytes of the sample nutrition report to the first frame of its view: parse, rules,
// widgets, layout at the report screen's width and one paint.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <fstream>
#include <sstream>

#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "ui/theme.h"

namespace {

std::string sampleBytes() {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) +
                   "/assets/demo/legacy/nutrition_sample.json");
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

void BytesToFirstFrame(benchmark::State& state) {
  const std::string bytes = sampleBytes();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1100, 4000);
  for (auto _ : state) {
    const auto report = ov::LegacyReport::fromJson(ov::json::Json::parse(bytes));
    Gtk::OffscreenWindow window;
    window.set_default_size(1100, -1);
    auto* view = Gtk::manage(
        new ov::NutritionReportView(report, ov::ReportQuery(), false, "https://example.org/", true,
                                    std::make_shared<ov::NutritionViewState>()));
    window.add(*view);
    window.show_all();
    settle();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
  }
}
BENCHMARK(BytesToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
