// The depression panel: from the sample's bytes (report and side-effect companion) to the first
// frame of each tab; placing 60 medications on the treatment map; the sample's PDF.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <fstream>
#include <sstream>

#include "app/legacy_reports/panels/depression_report_view.h"
#include "app/legacy_reports/panels/treatment_map_layout.h"
#include "app/legacy_reports/pdf/depression_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "pdf/font_provider.h"
#include "platform/assets/install_paths.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/scripted_launcher.h"
#include "ui/theme.h"

namespace {

std::string bytesOf(const char* name) {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) + "/assets/demo/legacy/" + name);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ov::LegacyReport parse(const std::string& main, const std::string& sideEffects) {
  const auto report = ov::LegacyReport::fromJson(ov::json::Json::parse(main));
  return report.withCompanions(
      {{"side_effects", ov::LegacyReport::fromJson(ov::json::Json::parse(sideEffects))}});
}

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

void BytesToFirstFrame(benchmark::State& state) {
  const std::string main = bytesOf("depression_sample.json");
  const std::string sideEffects = bytesOf("depression_side_effects_sample.json");
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1100, 4000);
  ov::test::ScriptedLauncher browser;
  for (auto _ : state) {
    const auto report = parse(main, sideEffects);
    auto viewState = std::make_shared<ov::DepressionViewState>();
    viewState->tab = static_cast<int>(state.range(0));
    Gtk::OffscreenWindow window;
    window.set_default_size(1100, -1);
    auto* view = Gtk::manage(
        new ov::DepressionReportView(report, ov::ReportQuery(), browser.launcher, viewState));
    window.add(*view);
    window.show_all();
    settle();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
  }
}
BENCHMARK(BytesToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void PlaceSixtyMedications(benchmark::State& state) {
  std::vector<ov::MapItem> items;
  for (int i = 0; i < 60; ++i)
    items.push_back(
        {"Medication " + std::to_string(i), 1 + i % 9, (i % 21) / 10.0 - 1, (i % 13) / 6.5});
  const auto measure = [](const std::string& name, bool) {
    return std::pair<double, double>{6.5 * static_cast<double>(name.size()), 15};
  };
  for (auto _ : state) {
    const ov::TreatmentMapLayout layout(items, ov::TreatmentMapGeometry::screen(900));
    benchmark::DoNotOptimize(layout.place(measure));
  }
}
BENCHMARK(PlaceSixtyMedications)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void SamplePdf(benchmark::State& state) {
  const auto report =
      parse(bytesOf("depression_sample.json"), bytesOf("depression_side_effects_sample.json"));
  ov::pdf::FontProvider fonts(ov::assets::programAssetsDir() / "fonts");
  const auto context = ov::ReportPdfContext::of(fonts, ov::settings::InstallationSettings());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ov::async::runUntilComplete(
        ov::buildDepressionReportPdf(report, ov::pdf::PageFormat::letter(), context),
        std::chrono::seconds(60)));
  }
}
BENCHMARK(SamplePdf)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
