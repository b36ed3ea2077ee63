// The dual heatmap's canvas with 200 genes and 400 interventions: what one frame of the visible
// part costs to paint (a 1280 × 720 window's worth of grid, at a scroll offset), and a tap's
// look-up of the cell and its text.
#include <benchmark/benchmark.h>
#include <cairomm/surface.h>

#include "app/trait_reports/heatmap_painter.h"

namespace ov {
namespace {

HeatmapData bigHeatmap() {
  HeatmapData data;
  for (int g = 0; g < 200; ++g)
    data.genes.push_back("GENE" + std::to_string(g));
  for (int i = 0; i < 400; ++i)
    data.interventions.push_back("Intervention " + std::to_string(i));
  data.cells.resize(data.genes.size() * data.interventions.size());
  for (std::size_t c = 0; c < data.cells.size(); ++c)
    data.cells[c] = static_cast<double>((c * 7919) % 101) / 100.0;  // every cell coloured
  data.max = 1.0;
  return data;
}

void BM_PaintVisibleFrame(benchmark::State& state) {
  const HeatmapData data = bigHeatmap();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  auto cr = Cairo::Context::create(surface);
  const double scrollX = 1000, scrollY = 600;
  for (auto _ : state) {
    cr->save();
    cr->translate(-scrollX, -scrollY);
    cr->rectangle(scrollX, scrollY, 1280, 720);
    cr->clip();
    heatmap::paint(cr, data, scrollX, scrollY, 1280, 720);
    cr->restore();
    surface->flush();
  }
  state.SetLabel("200 x 400 grid, 1280 x 720 visible");
}
BENCHMARK(BM_PaintVisibleFrame)->Unit(benchmark::kMillisecond);

void BM_TapLookup(benchmark::State& state) {
  const HeatmapData data = bigHeatmap();
  double x = 0;
  for (auto _ : state) {
    x = x + 37.3 > heatmap::gridWidth(data) ? 0 : x + 37.3;
    auto cell = heatmap::cellAt(data, x, 1234.5);
    benchmark::DoNotOptimize(cell);
    std::string tip = heatmap::tooltipOf(data, *cell);
    benchmark::DoNotOptimize(tip);
  }
}
BENCHMARK(BM_TapLookup);

}  // namespace
}  // namespace ov

BENCHMARK_MAIN();
