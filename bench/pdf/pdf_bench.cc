// Time (and peak memory) to build the nutrition PDF of the sample report, the time of every other
// legacy panel sample's PDF, and pages per second and peak memory for 100- and 800-page
// table documents. Peak memory is the process's: run the first benchmark alone
// (--benchmark_filter=Nutrition) for its own figure. Run from the build tree: ORVANTA_ASSETS_DIR is
// set here when missing so that Open Sans comes from share/orvanta/assets.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/legacy_reports/pdf/carrier_report_pdf.h"
#include "app/legacy_reports/pdf/celiac_report_pdf.h"
#include "app/legacy_reports/pdf/critical_report_pdf.h"
#include "app/legacy_reports/pdf/dentistry_report_pdf.h"
#include "app/legacy_reports/pdf/depression_report_pdf.h"
#include "app/legacy_reports/pdf/fitness_report_pdf.h"
#include "app/legacy_reports/pdf/lactation_report_pdf.h"
#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/legacy_reports/pdf/report_pdf_fonts.h"
#include "pdf/document.h"
#include "pdf/font_provider.h"
#include "pdf/table.h"
#include "pdf/text_block.h"
#include "platform/assets/install_paths.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"

namespace {

namespace fs = std::filesystem;

// The shipped fonts and the default installation's site, made on first use: after main has set
// ORVANTA_ASSETS_DIR.
const ov::ReportPdfContext& pdfContext() {
  static ov::pdf::FontProvider fonts(ov::assets::programAssetsDir() / "fonts");
  static const ov::ReportPdfContext context =
      ov::ReportPdfContext::of(fonts, ov::settings::InstallationSettings());
  return context;
}

ov::LegacyReport sampleReport(const std::string& panel = "nutrition") {
  const fs::path source =
      fs::path(ORVANTA_BENCH_SOURCE_DIR) / ("assets/demo/legacy/" + panel + "_sample.json");
  std::ifstream in(source);
  return ov::LegacyReport::fromJson(ov::json::Json::parse(in));
}

// The process's peak resident size since the last `resetPeakRss`, so each benchmark reports its
// own peak rather than the largest of those run before it.
long peakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void resetPeakRss() {
  malloc_trim(0);  // what an earlier benchmark freed leaves the resident size
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_NutritionSamplePdf(benchmark::State& state) {
  resetPeakRss();
  const auto report = sampleReport();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = ov::async::runUntilComplete(
        ov::buildNutritionReportPdf(report, ov::pdf::PageFormat::letter(), pdfContext()),
        std::chrono::seconds(60));
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["peak_rss_mb"] = static_cast<double>(peakRssKb()) / 1024;
}
BENCHMARK(BM_NutritionSamplePdf)->Unit(benchmark::kMillisecond);

// A sample's PDF, built as the hub's builder builds it; the depression sample with its
// side-effects companion.
using BuilderOf = ov::ReportPdfBuilder (*)(const ov::ReportPdfContext&);
void BM_PanelSamplePdf(benchmark::State& state, const std::string& panel, BuilderOf builderOf) {
  resetPeakRss();
  const ov::ReportPdfBuilder build = builderOf(pdfContext());
  auto report = sampleReport(panel);
  if (panel == "depression")
    report = report.withCompanions({{"side_effects", sampleReport("depression_side_effects")}});
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = ov::async::runUntilComplete(build(report, ov::pdf::PageFormat::letter()),
                                           std::chrono::seconds(60));
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Carrier, "carrier", [](const ov::ReportPdfContext& c) {
  return ov::carrierReportPdfBuilder(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Celiac, "celiac", [](const ov::ReportPdfContext& c) {
  return ov::celiacReportPdfBuilder(c,
                                    ov::CeliacCitations::of(ov::settings::InstallationSettings()));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Detox, "detox", [](const ov::ReportPdfContext& c) {
  return ov::detoxReportPdfBuilder(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Depression, "depression", [](const ov::ReportPdfContext& c) {
  return ov::depressionReportPdfBuilder(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Dentistry, "dentistry", [](const ov::ReportPdfContext& c) {
  return ov::dentistryReportPdfBuilder(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Fitness, "fitness", [](const ov::ReportPdfContext& c) {
  return ov::fitnessReportPdfBuilder(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, CriticalBasic, "critical_basic",
                  [](const ov::ReportPdfContext& c) {
                    return ov::criticalBasicReportPdfBuilder(c);
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, CriticalWgs, "critical_wgs",
                  [](const ov::ReportPdfContext& c) {
                    return ov::criticalWgsReportPdfBuilder(c, [](const std::string& pmid) {
                      return ov::settings::InstallationSettings().pubmedRecordUrl(pmid);
                    });
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSamplePdf, Lactation, "lactation", [](const ov::ReportPdfContext& c) {
  return ov::lactationReportPdfBuilder(c, [](const ov::lactation::StudyNote& note) {
    return ov::lactation::studyLink(note, ov::settings::InstallationSettings());
  });
})->Unit(benchmark::kMillisecond);

// Discards what is written and counts it.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof())
      ++count;
    return c;
  }
};

ov::pdf::TableRow tableRow(int i) {
  using namespace ov::pdf;
  return {{{text("GENE" + std::to_string(i % 97), {8})},
           {text("rs" + std::to_string(100000 + i), {8})},
           {text(i % 3 == 0 ? "AG" : "CC", {8})},
           {text("Row " + std::to_string(i) + " with a short note", {8})}}};
}

// A table of about 40 rows a page written out as a PDF stream. Args: the page count, and 1 when
// the rows come from a row source instead of being kept. Peak memory is the process's: run one
// case alone (--benchmark_filter=TablePages/800/1) for its figure.
void BM_TablePages(benchmark::State& state) {
  resetPeakRss();
  using namespace ov::pdf;
  const auto fonts =
      ov::async::runUntilComplete(ov::ReportPdfFonts::load(pdfContext().fonts)).theme();
  const int rowCount = static_cast<int>(state.range(0)) * 40;
  const bool streamed = state.range(1) == 1;
  int pages = 0;
  std::size_t bytes = 0;
  double layoutMs = 0, writeMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Document doc({"Table", "Orvanta", "Orvanta app", std::nullopt}, fonts, pdfContext().fonts);
    auto header = [] {
      return TableRow{{{text("Gene", {9, Color::black(), true})},
                       {text("rsid", {9, Color::black(), true})},
                       {text("Genotype", {9, Color::black(), true})},
                       {text("Note", {9, Color::black(), true})}}};
    };
    TableStyle style;
    style.headerRows = 1;
    style.evenFill = Color::hex(0xF5F8F9);
    Run run;
    run.format = PageFormat::letter().withMargins(Edges::all(36));
    run.footer = [](const PageInfo& p) {
      return text("Page " + std::to_string(p.number) + " of " + std::to_string(p.count), {7});
    };
    const std::vector<TableColumn> columns{TableColumn::ratio(1), TableColumn::ratio(1),
                                           TableColumn::intrinsic(), TableColumn::ratio(3)};
    if (streamed) {
      run.body.push_back(table(
          columns, static_cast<std::size_t>(rowCount) + 1,
          [&](std::size_t r) { return r == 0 ? header() : tableRow(static_cast<int>(r) - 1); },
          style));
    } else {
      std::vector<TableRow> rows{header()};
      for (int i = 0; i < rowCount; ++i)
        rows.push_back(tableRow(i));
      run.body.push_back(table(columns, std::move(rows), style));
    }
    doc.addRun(std::move(run));
    pages = static_cast<int>(doc.layout().size());
    const auto laidOut = std::chrono::steady_clock::now();
    CountingBuffer sink;
    std::ostream out(&sink);
    doc.writePdf(out);
    bytes = sink.count;
    const auto written = std::chrono::steady_clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    layoutMs += Ms(laidOut - start).count();
    writeMs += Ms(written - laidOut).count();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["pages"] = pages;
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["build_layout_ms"] = layoutMs / iterations;
  state.counters["paint_write_ms"] = writeMs / iterations;
  state.counters["peak_rss_mb"] = static_cast<double>(peakRssKb()) / 1024;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * iterations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TablePages)
    ->Args({100, 0})
    ->Args({800, 0})
    ->Args({800, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("ORVANTA_ASSETS_DIR", ORVANTA_BENCH_ASSETS_DIR, 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
