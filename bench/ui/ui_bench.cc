// Frame times of what users watch: scrolling a 10,000-row table, sorting it, and the loading
// picture. Each benchmark reports the median and 95th percentile of its frames in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "bench/support/frame_meter.h"
#include "tests/support/ui_harness.h"
#include "ui/loading_indicator.h"
#include "ui/loading_painter.h"
#include "ui/loading_timing.h"
#include "ui/sort_key.h"
#include "ui/sortable_table.h"

namespace {

using ov::bench::FrameMeter;
using ov::bench::FrameTimes;

// Built on first use and shared by the benchmarks in this process. It is deliberately never
// deleted, so no destructor runs for it during static teardown at exit.
ov::test::UiHarness& harness() {
  static auto* ui = new ov::test::UiHarness(1280, 720);
  return *ui;
}

// The fixed seed yields the same rows on every run, which keeps timings comparable. IDs are drawn
// from 100000 to 999999 and may repeat; days run from 0 to 4999.
std::vector<std::vector<ov::ui::TableCell>> genomeRows(int count) {
  std::mt19937 random(11);
  std::vector<std::vector<ov::ui::TableCell>> rows;
  for (int i = 0; i < count; ++i) {
    const int day = static_cast<int>(random() % 5000);
    rows.push_back({{"ORV-" + std::to_string(100000 + static_cast<int>(random() % 900000))},
                    {i % 3 ? "Microarray" : "WGS"},
                    {i % 2 ? "Female" : "Male"},
                    {"day " + std::to_string(day), ov::ui::numberSortKey(day)}});
  }
  return rows;
}

void BM_ScrollTable10k(benchmark::State& state) {
  auto& ui = harness();
  ov::ui::SortableTable table({{"Orvanta ID"}, {"Type"}, {"Gender"}, {"Created"}});
  table.setRows(genomeRows(10000));
  // Column indexes start at 0, so 3 is Created, the column with the numeric key. Sorting before
  // the table is shown keeps that cost out of the frames.
  table.setSort({3, true});
  ui.show(table);
  auto adjustment = table.get_vadjustment();
  // Made after show, since the meter needs the widget's frame clock, and declared after the table
  // so that it is destroyed first.
  FrameMeter meter(table);
  FrameTimes frames;
  double position = 0;
  for (auto _ : state) {
    // A wheel step of three rows per frame, wrapping at the end.
    position += 75;
    // The largest useful scroll value is upper minus page size; beyond it the view would stand
    // still and the frames would no longer show scrolling.
    if (position > adjustment->get_upper() - adjustment->get_page_size())
      position = 0;
    frames.ms.push_back(meter.frame([&] { adjustment->set_value(position); }));
  }
  frames.report(state);
}
// The fixed count sets the sample size: 400 frames of 75 pixels ask for 30,000 pixels of scrolling
// in total, less any wrap.
BENCHMARK(BM_ScrollTable10k)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_SortTable10k(benchmark::State& state) {
  auto& ui = harness();
  ov::ui::SortableTable table({{"Orvanta ID"}, {"Type"}, {"Gender"}, {"Created"}});
  table.setRows(genomeRows(10000));
  ui.show(table);
  FrameMeter meter(table);
  FrameTimes frames;
  // The first round sorts by column 1, then 2, 3, 0 and so on. The column differs from the
  // previous round's each time, and 40 rounds give each column ten sorts.
  int column = 0;
  for (auto _ : state) {
    // A header click: sort by the next column and paint the result.
    column = (column + 1) % 4;
    frames.ms.push_back(meter.frame([&] { table.setSort({column, true}); }));
  }
  frames.report(state);
}
BENCHMARK(BM_SortTable10k)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_FillTable10k(benchmark::State& state) {
  // The result is not needed; the call makes sure the harness exists before the table is
  // constructed.
  harness();
  const auto rows = genomeRows(10000);
  ov::ui::SortableTable table({{"Orvanta ID"}, {"Type"}, {"Gender"}, {"Created"}});
  FrameTimes frames;
  // The table is never shown, so this is the cost of setRows alone, without a frame. The first
  // round fills an empty table and the later ones replace 10,000 rows.
  for (auto _ : state)
    frames.measure([&] { table.setRows(rows); });
  frames.report(state);
}
BENCHMARK(BM_FillTable10k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PaintLoadingPicture(benchmark::State& state) {
  harness();
  const auto& pictures = ov::ui::LoadingFrames::shared();
  if (pictures.frames.empty()) {
    state.SkipWithError("helix_rotate.gif not found");
    return;
  }
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  auto cr = Cairo::Context::create(surface);
  FrameTimes frames;
  double elapsed = 0;
  for (auto _ : state) {
    // Animation time advances by a simulated 60 Hz step, about 16.7 ms, however long painting
    // takes. The 600 rounds therefore walk through the same 10 seconds of animation on any
    // machine.
    elapsed += 1000.0 / 60;
    frames.measure([&] {
      // The white fill wipes the previous picture, which would otherwise show through wherever the
      // new one is translucent. It is part of the measured time.
      cr->set_source_rgb(1, 1, 1);
      cr->paint();
      const auto& frame = pictures.frames[ov::ui::animationFrameAt(pictures.delaysMs, elapsed)];
      // 640, 360 is the middle of the 1280 by 720 surface.
      ov::ui::paintLoadingPicture(cr, frame, 640, 360, ov::ui::loadingSide(1280),
                                  ov::ui::loadingScale(elapsed), ov::ui::loadingOpacity(elapsed));
      surface->flush();
    });
  }
  frames.report(state);
}
BENCHMARK(BM_PaintLoadingPicture)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_LoadingIndicatorWindowFrame(benchmark::State& state) {
  auto& ui = harness();
  ov::ui::LoadingIndicator indicator;
  ui.show(indicator);
  FrameMeter meter(indicator);
  FrameTimes frames;
  for (auto _ : state)
    frames.ms.push_back(meter.frame());
  frames.report(state);
}
// With an empty action, nearly all of each time is the frame clock's layout and paint phases. Of
// 300 sorted frames, the median is the one at index 150.
BENCHMARK(BM_LoadingIndicatorWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
