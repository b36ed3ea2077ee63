// What a user of the hormone report waits for: a frame of the pathway diagram (layout and
// paint) at 1280 and while the window is resized, and the SNP list's search at a keystroke.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "app/hormone/hormone_snp.h"
#include "app/hormone/hormone_snp_list.h"
#include "app/pathway_patterns/hormone_diagram_painter.h"

namespace ov {
namespace {

// Every step of the dev cloud's analysis shape: each area full, some changed, one highlighted.
std::vector<HormoneStep> analysisSteps() {
  return HormoneStep::parse(json::Json::parse(R"([
    {"from":"cholesterol","to":"preg","genes":["CYP11A1"]},
    {"from":"preg","to":"oh_preg","genes":["CYP17A1"],"activity":1.25,"drivers":[{"gene":"CYP17A1","direction":"faster"}]},
    {"from":"oh_preg","to":"dhea","genes":["CYP17A1"],"activity":1.25},
    {"from":"preg","to":"prog","genes":["HSD3B2"]},
    {"from":"prog","to":"oh_prog","genes":["CYP17A1"],"activity":1.1},
    {"from":"dhea","to":"dheas","genes":["SULT2A1"]},
    {"from":"dhea","to":"andro","genes":["HSD3B2"]},
    {"from":"dhea","to":"oh7_dhea","genes":["CYP7B1"],"activity":0.8},
    {"from":"dhea","to":"oh16_dhea","genes":["CYP3A4","CYP3A5"]},
    {"from":"andro","to":"testo","genes":["HSD17B3"]},
    {"from":"andro","to":"e1","genes":["CYP19A1"],"activity":1.3},
    {"from":"testo","to":"dht","genes":["SRD5A2"],"activity":0.6},
    {"from":"testo","to":"testo_g","genes":["UGT2B17"],"activity":0.4},
    {"from":"testo","to":"e2","genes":["CYP19A1"],"activity":1.3},
    {"from":"e1","to":"e2","genes":["HSD17B1"]},
    {"from":"e2","to":"e1","genes":["HSD17B2"],"activity":0.9},
    {"from":"e2","to":"oh2_e","genes":["CYP1A1"],"activity":0.97},
    {"from":"e2","to":"oh4_e","genes":["CYP1B1"],"activity":2.0,"highlight":true},
    {"from":"oh2_e","to":"meo_e","genes":["COMT"],"activity":0.5},
    {"from":"oh4_e","to":"quinone_safe","genes":["NQO1"],"highlight":true},
    {"from":"oh4_e","to":"quinone_gsh","genes":["GSTP1","GSTM1"],"activity":0.9},
    {"from":"e2","to":"e_gluc","genes":["UGT1A1"]},
    {"from":"prog","to":"doc","genes":["CYP21A2"]},
    {"from":"doc","to":"aldo","genes":["CYP11B2"]},
    {"from":"oh_prog","to":"deoxycortisol","genes":["CYP21A2"]},
    {"from":"deoxycortisol","to":"cortisol","genes":["CYP11B1"]},
    {"from":"cortisol","to":"cortisone","genes":["HSD11B2"]},
    {"from":"cortisone","to":"cortisol","genes":["HSD11B1"],"activity":1.05},
    {"from":"cortisol","to":"oh6_cortisol","genes":["CYP3A4"]}])"));
}

void paintFrame(HormoneDiagramPainter& painter, const std::vector<HormoneStep>& steps,
                const std::string& area, int width) {
  const HormoneDiagramFrame frame = hormoneDiagramFrame(area, width, steps);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, static_cast<int>(frame.height));
  cairo_t* cr = cairo_create(surface);
  const HormoneDiagramScene scene = painter.layout(cr, frame, hormoneStepsIn(steps, area));
  painter.paint(cr, scene);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// One frame at 1280 wide, every area in turn (the layouts kept from the frames before).
void DiagramFrameAt1280(benchmark::State& state) {
  const auto steps = analysisSteps();
  HormoneDiagramPainter painter;
  std::size_t area = 0;
  for (auto _ : state)
    paintFrame(painter, steps, std::string(kHormoneAreas[area++ % kHormoneAreas.size()]), 1280);
}
BENCHMARK(DiagramFrameAt1280)->Unit(benchmark::kMillisecond);

// Frames while the window is dragged from 1280 down to 400 and back, a width each frame.
void DiagramFrameWhileResizing(benchmark::State& state) {
  const auto steps = analysisSteps();
  HormoneDiagramPainter painter;
  int width = 1280;
  int step = -7;
  for (auto _ : state) {
    paintFrame(painter, steps, "Estrogen clean-up", width);
    width += step;
    if (width < 400 || width > 1280)
      step = -step;
  }
}
BENCHMARK(DiagramFrameWhileResizing)->Unit(benchmark::kMillisecond);

// 500 SNPs in twelve pathways, searched as a query grows by a keystroke.
void SnpSearchKeystroke(benchmark::State& state) {
  std::vector<HormoneSnp> snps;
  const char* pathways[] = {"testosterone_synthesis", "estrogen_metabolism", "cortisol_clearance",
                            "estrogen_receptors", "thyroid_axis"};
  for (int i = 0; i < 500; ++i) {
    snps.push_back(HormoneSnp::fromRow(
        json::Json{{"Gene", "GENE" + std::to_string(i % 60)},
                   {"Full Gene Name", "hormone gene number " + std::to_string(i)},
                   {"rsid", "rs" + std::to_string(100000 + i * 37)},
                   {"Pathway", pathways[i % 5]},
                   {"ALLELES", i % 3 == 0 ? "A/G" : "G/G"},
                   {"Risk Allele", "A"},
                   {"Heterozygous Effect", i % 40 == 0 ? "No established change" : "One copy."}}));
  }
  const std::string query = "estrogen";
  std::size_t length = 1;
  for (auto _ : state) {
    const HormoneSnpListing listing = listHormoneSnps(snps, false, query.substr(0, length));
    benchmark::DoNotOptimize(listing.groups.size());
    length = length % query.size() + 1;
  }
}
BENCHMARK(SnpSearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ov

BENCHMARK_MAIN();
