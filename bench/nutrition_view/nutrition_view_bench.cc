// The nutrition and detox views from their samples' bytes to the first frame, by phase.
#include <memory>

#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "bench/support/first_frame.h"

namespace {

void firstFrame(benchmark::State& state, const std::string& sample, bool detox) {
  ov::bench::bytesToFirstFrame(state, sample, [detox](const ov::LegacyReport& report) {
    return Gtk::manage(new ov::NutritionReportView(report, ov::ReportQuery(), detox,
                                                   "https://example.org/", !detox,
                                                   std::make_shared<ov::NutritionViewState>()));
  });
}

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
