// What a user of the genome explorer waits for once the map is loaded: the karyogram laid out and
// painted, each frame of a pinch on a chromosome, each keystroke of the search, and the share
// card rendered and encoded. 10,000 synthetic findings on the shipped GRCh38 reference.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pangomm/init.h>

#include <memory>
#include <random>

#include "app/genome_explorer/chromosome_screen_model.h"
#include "app/genome_explorer/genome_search.h"
#include "app/genome_explorer/genome_share.h"
#include "app/genome_explorer/genome_text_layouts.h"
#include "app/genome_explorer/karyogram_layout.h"
#include "app/genome_explorer/karyogram_painter.h"
#include "app/genome_explorer/track_painter.h"
#include "platform/assets/asset_bundle.h"

namespace ov {
namespace {

using json::Json;

const GenomeReference& reference() {
  static const GenomeReference shipped =
      GenomeReference::fromAssets(assets::AssetBundle(ORVANTA_ASSETS_SOURCE));
  return shipped;
}

const char* const kSources[] = {"nutrition", "detox", "carrier", "histamineV2", "pinnacor"};
const char* const kWords[] = {"vitamin", "folate", "caffeine", "lactose", "sleep", "iron"};

// Findings on every chromosome by position, with genes from the reference and report texts.
std::vector<GenomeFinding> syntheticFindings(std::size_t count, const std::string& onlyChrom = "") {
  std::mt19937 random(7);
  std::vector<GenomeFinding> findings;
  for (const auto& [chrom, genes] : reference().genesByChrom) {
    if (!onlyChrom.empty() && chrom != onlyChrom)
      continue;
    if (drawnChromosomeIndex(chrom) < 0 || genes.empty())
      continue;
    const std::size_t share = onlyChrom.empty() ? count / 24 : count;
    for (std::size_t i = 0; i < share; ++i) {
      const GeneSpan& gene = genes[random() % genes.size()];
      GenomeFinding f;
      f.rsid = "rs" + std::to_string(random() % 90'000'000 + 1000);
      f.chrom = chrom;
      f.pos = gene.start + static_cast<std::int64_t>(
                               random() % std::max<std::int64_t>(1, gene.end - gene.start));
      f.gene = gene.symbol;
      f.alleles = Alleles{"C", random() % 2 ? "T" : "C"};
      f.altCount = static_cast<int>(random() % 3);
      Json row = {{"Gene Function", std::string("Helps the body use ") + kWords[random() % 6] +
                                        " and " + kWords[random() % 6] + "."}};
      f.rows.emplace_back(kSources[random() % 5], row);
      findings.push_back(std::move(f));
    }
  }
  std::sort(findings.begin(), findings.end(), [](const GenomeFinding& a, const GenomeFinding& b) {
    const int ca = drawnChromosomeIndex(a.chrom);
    const int cb = drawnChromosomeIndex(b.chrom);
    return ca != cb ? ca < cb : a.pos < b.pos;
  });
  return findings;
}

const std::vector<GenomeFinding>& tenThousand() {
  static const std::vector<GenomeFinding> findings = syntheticFindings(10'000);
  return findings;
}

void BM_KaryogramLayout(benchmark::State& state) {
  tenThousand();  // made once, before timing
  const KaryogramLayout::Ghosts ghosts;
  for (auto _ : state) {
    KaryogramLayout layout(1280, reference(), tenThousand(), ghosts);
    benchmark::DoNotOptimize(layout.pins().size());
  }
}
BENCHMARK(BM_KaryogramLayout)->Unit(benchmark::kMillisecond);

void BM_KaryogramPaint1280(benchmark::State& state) {
  const KaryogramLayout::Ghosts ghosts;
  const KaryogramLayout layout(1280, reference(), tenThousand(), ghosts);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, static_cast<int>(layout.height()));
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    paintKaryogram(cr, layout, reference(), PinColoring::zygosity);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_KaryogramPaint1280)->Unit(benchmark::kMillisecond);

// A scripted pinch from the whole of chromosome 1 down to 200 kb and back: one layout and paint
// per frame, 2,000 pins, every gene of chromosome 1 on a panel.
void BM_ChromosomePinchFrame(benchmark::State& state) {
  ChromosomeScreenArguments arguments;
  arguments.chrom = "1";
  auto withPanels = std::make_shared<GenomeReference>(reference());
  arguments.findings = syntheticFindings(2'000, "1");
  int genes = 0;
  for (const auto& [chrom, spans] : withPanels->genesByChrom) {
    if (chrom != "1")
      continue;
    for (const GeneSpan& gene : spans) {
      if (genes++ < 2'000)
        withPanels->genePanels[gene.symbol] = {"nutrition"};
    }
  }
  arguments.reference = withPanels;
  ChromosomeScreenModel model(std::move(arguments));
  const double width = 1280;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 314);
  const double length = model.window().length();
  std::vector<double> scales;
  for (double s = 1; s < length / 200'000; s *= 1.15)
    scales.push_back(s);
  const std::vector<double> zoomingIn = scales;
  scales.insert(scales.end(), zoomingIn.rbegin(), zoomingIn.rend());
  std::size_t frame = 0;
  model.window().beginGesture(640, width);
  // Argument 1: the layouts are kept from frame to frame, as the screen's track does; 0: every
  // frame lays its texts out afresh (for comparison).
  const bool keep = state.range(0) == 1;
  auto texts = std::make_unique<GenomeTextLayouts>();
  for (auto _ : state) {
    model.window().updateGesture(640, width, scales[frame++ % scales.size()]);
    const TrackLayout layout = model.layout(width);
    cairo_t* cr = cairo_create(surface);
    if (!keep)
      texts = std::make_unique<GenomeTextLayouts>();
    paintTrack(cr, layout, nullptr, *texts);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_ChromosomePinchFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) {
      std::vector<double> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      return sorted[static_cast<std::size_t>(0.95 * static_cast<double>(sorted.size() - 1))];
    });

// Typing "vitamin d" one key at a time over the 10,000 findings.
void BM_SearchKeystroke(benchmark::State& state) {
  std::vector<const GenomeReportSource*> sources;
  for (const GenomeReportSource& source : kGenomeReportSources)
    sources.push_back(&source);
  // Made once per load, as the screen does.
  const GenomeSearchIndex index(tenThousand());
  const std::string typed = "vitamin d";
  std::size_t key = 1;
  for (auto _ : state) {
    const auto hits = searchGenome(index, sources, typed.substr(0, key));
    benchmark::DoNotOptimize(hits.size());
    key = key % typed.size() + 1;
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Preparing the 10,000 findings for the search, once per load.
void BM_SearchIndex(benchmark::State& state) {
  tenThousand();
  for (auto _ : state) {
    const GenomeSearchIndex index(tenThousand());
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_SearchIndex)->Unit(benchmark::kMillisecond);

void BM_SharePng(benchmark::State& state) {
  Pango::init();  // the footer icon is painted through pangomm, as in the application
  tenThousand();
  for (auto _ : state) {
    const GenomeShareCard card(reference(), tenThousand(), "www.orvanta.example");
    const auto bytes = card.png();
    benchmark::DoNotOptimize(bytes.size());
  }
}
BENCHMARK(BM_SharePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov

BENCHMARK_MAIN();
