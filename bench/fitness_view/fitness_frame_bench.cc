// The fitness panel from the sample's bytes to the first frame of its view, by phase. The goal is
// 150 ms for the whole.
#include <memory>

#include "app/legacy_reports/panels/fitness_report_view.h"
#include "bench/support/first_frame.h"
#include "tests/support/scripted_launcher.h"

namespace {

void BytesToFirstFrame(benchmark::State& state) {
  ov::test::ScriptedLauncher browser;
  ov::bench::bytesToFirstFrame(state, "fitness_sample.json", [&](const ov::LegacyReport& report) {
    return Gtk::manage(new ov::FitnessReportView(report, ov::ReportQuery(), browser.launcher,
                                                 std::make_shared<ov::FitnessViewState>()));
  });
}
BENCHMARK(BytesToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  return ov::bench::runWithGtk(argc, argv);
}
