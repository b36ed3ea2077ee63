// What PGx wizard users wait for: reading a genome's table with its indexes, sorting a large
// results table by a header, and drawing frames of it while it scrolls.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_indexes.h"
#include "app/pgx_wizard/widgets/pgx_results_table.h"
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

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

struct ShownTable {
  Gtk::OffscreenWindow window;
  ov::PgxResultsTable* view = nullptr;
  ShownTable() {
    window.set_default_size(1280, 720);
    view = Gtk::make_managed<ov::PgxResultsTable>([](const std::string&) {},
                                                  [](const std::string&) {});
    auto records = std::make_shared<const ov::PgxRecordList>(ov::parsePgxTable(table(5000)));
    const auto state = ov::PgxWizardState::initial().copyWith(
        {.explorationPath = ov::PgxExplorationPath::drugs, .drugPath = ov::PgxDrugPath::top250Rx});
    view->update(records, state, false, "");
    window.add(*view);
    window.show_all();
    settle();
  }
};

void HeaderSort5000Rows(benchmark::State& state) {
  ShownTable shown;
  bool ascending = true;
  for (auto _ : state) {
    shown.view->table().view().get_column(2)->clicked();  // "Gene"
    ascending = !ascending;
    benchmark::DoNotOptimize(shown.view->table().shownText(0, 2));
  }
}
BENCHMARK(HeaderSort5000Rows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// One scroll step and the frame drawn after it; the p95 of the frames is reported.
void ScrollFrame5000Rows(benchmark::State& state) {
  ShownTable shown;
  auto adjustment = shown.view->table().get_vadjustment();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  std::vector<double> frames;
  double position = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    position += 120;
    if (position > adjustment->get_upper() - adjustment->get_page_size())
      position = 0;
    adjustment->set_value(position);
    settle();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(shown.view->gobj()), cr->cobj());
    frames.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty())
    state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
}
BENCHMARK(ScrollFrame5000Rows)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
