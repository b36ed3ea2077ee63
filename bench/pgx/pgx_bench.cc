// What PGx wizard users wait for: reading a genome's table with its indexes, sorting a large
// results table by a header, and drawing frames of it while it scrolls.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_indexes.h"
#include "app/pgx_wizard/widgets/pgx_results_table.h"
#include "bench/support/frame_meter.h"
#include "tests/support/ui_harness.h"
#include "ui/theme.h"

namespace {

std::string table(int rows) {
  static const char* kPhenotypes[] = {"Normal Metabolizer",       "Poor Metabolizer",
                                      "Intermediate Metabolizer", "Ultrarapid Metabolizer",
                                      "Decreased Function",       ""};
  std::string text =
      "drug_rx,gene_symbol,phenotype,normal_activity,diplotype,rx_ranking,disease,data_source,"
      "adr,is_hla,hla_risk_allele,fda_phenotype,research_link\n";
  for (int i = 0; i < rows; ++i) {
    text += "Drug " + std::to_string(i % 4000) + ",GENE" + std::to_string(i % 60) + "," +
            kPhenotypes[i % 6] + "," + (i % 3 == 0 ? "" : "0.5") + ",*1/*2," +
            (i % 5 == 0 ? "" : std::to_string(i % 400)) + ",\"Condition " +
            std::to_string(i % 300) + ", chronic\"," + (i % 2 ? "CPIC" : "FDA") + "," +
            (i % 7 == 0 ? "Rash" : "None") + ",0,,Some guidance,https://cpicpgx.org/\n";
  }
  return text;
}

void ParseAndIndex20000Rows(benchmark::State& state) {
  const std::string text = table(20000);
  for (auto _ : state) {
    ov::PgxIndexes indexes(ov::parsePgxTable(text));
    benchmark::DoNotOptimize(indexes.enzymeSummaries().size());
  }
}
BENCHMARK(ParseAndIndex20000Rows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The results table in a mapped 1280 × 720 window, as the wizard shows it.
struct ShownTable {
  ov::PgxResultsTable* view = nullptr;
  ShownTable() {
    static auto* ui = new ov::test::UiHarness(1280, 720);
    view = Gtk::make_managed<ov::PgxResultsTable>([](const std::string&) {},
                                                  [](const std::string&) {});
    auto records = std::make_shared<const ov::PgxRecordList>(ov::parsePgxTable(table(5000)));
    const auto state = ov::PgxWizardState::initial().copyWith(
        {.explorationPath = ov::PgxExplorationPath::drugs, .drugPath = ov::PgxDrugPath::top250Rx});
    view->update(records, state, false, "");
    ui->show(*view);
    ui->settle();
  }
};

// A "Gene" header click and the frame that shows the sorted rows.
void HeaderSort5000Rows(benchmark::State& state) {
  ShownTable shown;
  ov::bench::FrameMeter meter(shown.view->table());
  ov::bench::FrameTimes frames;
  for (auto _ : state)
    frames.ms.push_back(meter.frame([&] { shown.view->table().view().get_column(2)->clicked(); }));
  frames.report(state);
}
BENCHMARK(HeaderSort5000Rows)->Unit(benchmark::kMillisecond)->Iterations(40);

// A wheel step of about three rows and the frame drawn after it.
void ScrollFrame5000Rows(benchmark::State& state) {
  ShownTable shown;
  auto adjustment = shown.view->table().get_vadjustment();
  ov::bench::FrameMeter meter(shown.view->table());
  ov::bench::FrameTimes frames;
  double position = 0;
  for (auto _ : state) {
    position += 120;
    if (position > adjustment->get_upper() - adjustment->get_page_size())
      position = 0;
    frames.ms.push_back(meter.frame([&] { adjustment->set_value(position); }));
  }
  state.counters["table_height_px"] = shown.view->table().get_allocated_height();
  frames.report(state);
}
BENCHMARK(ScrollFrame5000Rows)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
