// Time (and peak memory) to build the nutrition PDF of the sample report, and pages per second
// for a 100-page table document. Peak memory is the process's: run the first benchmark alone
// (--benchmark_filter=Nutrition) for its own figure. Run from the build tree: ORVANTA_ASSETS_DIR is
// set here when missing so that Open Sans comes from share/orvanta/assets.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_fonts.h"
#include "pdf/document.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"

namespace {

namespace fs = std::filesystem;

ov::LegacyReport sampleReport() {
  const fs::path source =
      fs::path(ORVANTA_BENCH_SOURCE_DIR) / "assets/demo/legacy/nutrition_sample.json";
  std::ifstream in(source);
  return ov::LegacyReport::fromJson(ov::json::Json::parse(in));
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_NutritionSamplePdf(benchmark::State& state) {
  const auto report = sampleReport();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = ov::async::runUntilComplete(
        ov::buildNutritionReportPdf(report, ov::pdf::PageFormat::letter()),
        std::chrono::seconds(60));
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["peak_rss_mb"] = static_cast<double>(peakRssKb()) / 1024;
}
BENCHMARK(BM_NutritionSamplePdf)->Unit(benchmark::kMillisecond);

void BM_TablePages(benchmark::State& state) {
  using namespace ov::pdf;
  const auto fonts = ov::async::runUntilComplete(ov::ReportPdfFonts::load()).theme();
  int pages = 0;
  for (auto _ : state) {
    Document doc({"Table", "Orvanta", "Orvanta app", std::nullopt}, fonts);
    std::vector<TableRow> rows;
    rows.push_back({{{text("Gene", {9, Color::black(), true})},
                     {text("rsid", {9, Color::black(), true})},
                     {text("Genotype", {9, Color::black(), true})},
                     {text("Note", {9, Color::black(), true})}}});
    // About 40 rows a page: 4,000 rows make 100 pages.
    for (int i = 0; i < 4000; ++i) {
      rows.push_back({{{text("GENE" + std::to_string(i % 97), {8})},
                       {text("rs" + std::to_string(100000 + i), {8})},
                       {text(i % 3 == 0 ? "AG" : "CC", {8})},
                       {text("Row " + std::to_string(i) + " with a short note", {8})}}});
    }
    TableStyle style;
    style.headerRows = 1;
    style.evenFill = Color::hex(0xF5F8F9);
    Run run;
    run.format = PageFormat::letter().withMargins(Edges::all(36));
    run.footer = [](const PageInfo& p) {
      return text("Page " + std::to_string(p.number) + " of " + std::to_string(p.count), {7});
    };
    run.body.push_back(table({TableColumn::ratio(1), TableColumn::ratio(1),
                              TableColumn::intrinsic(), TableColumn::ratio(3)},
                             std::move(rows), style));
    doc.addRun(std::move(run));
    auto bytes = doc.savePdf();
    pages = static_cast<int>(doc.layout().size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TablePages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("ORVANTA_ASSETS_DIR", ORVANTA_BENCH_ASSETS_DIR, 0);
  ov::settings::InstallationSettings::setInstance(
      std::make_unique<ov::settings::InstallationSettings>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
