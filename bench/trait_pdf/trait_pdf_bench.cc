// The SNP information PDF of a 400-row base table (histamine panel: cover,
// introduction, contents, one table run per category) from rows to bytes, and
// what the preview's first page costs: opening the bytes and drawing page one
// at screen size. Run from the build tree: ORVANTA_ASSETS_DIR is set here when
// missing so that fonts and pictures come from share/orvanta/assets.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <poppler.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/trait_reports/pdf/snp_pdf_rules.h"
#include "app/trait_reports/pdf/snp_report_pdf.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/install_paths.h"
#include "platform/json/json.h"

namespace {

using ov::json::Json;

// 400 SNP rows over eight categories, genotypes of every kind the table draws.
std::vector<Json> baseTable() {
  const char* genotypes[] = {"A/G", "GG", "AA", "NONE", "A|G", "CT", "na", "TT"};
  std::vector<Json> rows;
  for (int i = 0; i < 400; ++i) {
    rows.push_back(ov::snp_pdf::exportRowOf(
        Json{{"Category", "Category " + std::to_string(i % 8)},
             {"Gene", "GENE" + std::to_string(i % 61)},
             {"rsid", "rs" + std::to_string(1000000 + i * 37)},
             {"Gene Function",
              "Function text of the gene – a sentence or two long, so that the "
              "cell wraps onto a second line in the table."},
             {"Effect on Gene", "Effect text"},
             {"Heterozygous Effect", i % 5 == 0 ? "" : "One variant allele: a mild effect."},
             {"Homozygous Effect", "Two variant alleles: a stronger effect."},
             {"ALLELES", genotypes[i % 8]},
             {"ref_37", i % 2 == 0 ? "A" : "C"}}));
  }
  return rows;
}

struct Kit {
  ov::pdf::FontProvider fonts{ov::assets::programAssetsDir() / "fonts"};
  ov::assets::AssetBundle assets{ov::assets::programAssetsDir()};
  ov::TraitPdfKit kit() { return {fonts, assets, "www.orvanta.example", "help@orvanta.example"}; }
};

void BM_SnpReportPdf400Rows(benchmark::State& state) {
  Kit kit;
  const std::vector<Json> rows = baseTable();
  const auto when = std::chrono::system_clock::now();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string pdf = ov::buildSnpReportPdf(kit.kit(), "genome", std::string("Jo Doe"), when,
                                            "histamineV2", rows);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SnpReportPdf400Rows)->Unit(benchmark::kMillisecond);

// Opening the document and drawing its first page 800 pixels wide, as the
// preview does first.
void BM_FirstPreviewPage(benchmark::State& state) {
  Kit kit;
  const std::string pdf =
      ov::buildSnpReportPdf(kit.kit(), "genome", std::string("Jo Doe"),
                            std::chrono::system_clock::now(), "histamineV2", baseTable());
  int pages = 0;
  for (auto _ : state) {
    GBytes* data = g_bytes_new_static(pdf.data(), pdf.size());
    GError* error = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
    if (document == nullptr) {
      state.SkipWithError(error != nullptr ? error->message : "not a PDF");
      g_clear_error(&error);
      g_bytes_unref(data);
      return;
    }
    pages = poppler_document_get_n_pages(document);
    PopplerPage* page = poppler_document_get_page(document, 0);
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    const double scale = 800 / width;
    auto surface =
        Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 800, static_cast<int>(height * scale));
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    cr->scale(scale, scale);
    poppler_page_render(page, cr->cobj());
    surface->flush();
    g_object_unref(page);
    g_object_unref(document);
    g_bytes_unref(data);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("ORVANTA_ASSETS_DIR", ORVANTA_BENCH_ASSETS_DIR, 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
