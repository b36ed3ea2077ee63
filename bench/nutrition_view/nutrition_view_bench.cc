// The nutrition and detox views from their samples' bytes to the first frame, by phase; and the
// nutrition view of a report with 60 variants.
#include <memory>
#include <string>

#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "bench/support/first_frame.h"
#include "platform/json/json.h"
#include "tests/support/scripted_launcher.h"

namespace {

ov::bench::ViewFactory viewOf(bool detox) {
  // No link is clicked here; the views only need a launcher to hold.
  static ov::test::ScriptedLauncher browser;
  return [detox](const ov::LegacyReport& report) {
    return Gtk::manage(new ov::NutritionReportView(report, ov::ReportQuery(), browser.launcher,
                                                   detox, "https://example.org/", !detox,
                                                   std::make_shared<ov::NutritionViewState>()));
  };
}

void firstFrame(benchmark::State& state, const std::string& sample, bool detox) {
  ov::bench::bytesToFirstFrame(state, sample, viewOf(detox));
}

// The nutrition sample (12 variants) with each variant found five times, under other rsids.
std::string sixtyVariantReport() {
  auto report = ov::json::Json::parse(ov::bench::sampleBytes("nutrition_sample.json"));
  for (auto& section : report["sections"]) {
    ov::json::Json rows = ov::json::Json::array();
    for (const auto& row : section["rows"]) {
      for (int copy = 0; copy < 5; ++copy) {
        auto made = row;
        made["rsid"] = row["rsid"].get<std::string>() + std::to_string(copy);
        rows.push_back(std::move(made));
      }
    }
    section["rows"] = std::move(rows);
  }
  for (auto& category : report["summary"]["extra"]["categories"]) {
    category["variants"] = category["variants"].get<int>() * 5;
    category["checked"] = category["checked"].get<int>() * 5;
  }
  for (auto& count : report["summary"]["counts"])
    count = count.get<int>() * 5;
  return report.dump();
}

void SixtyVariantsToFirstFrame(benchmark::State& state) {
  ov::bench::reportBytesToFirstFrame(state, sixtyVariantReport(), viewOf(false));
}
BENCHMARK(SixtyVariantsToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void BytesToFirstFrame(benchmark::State& state) {
  firstFrame(state, "nutrition_sample.json", false);
}
BENCHMARK(BytesToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

void DetoxBytesToFirstFrame(benchmark::State& state) {
  firstFrame(state, "detox_sample.json", true);
}
BENCHMARK(DetoxBytesToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  return ov::bench::runWithGtk(argc, argv);
}
