#pragma once

// From the bytes of a sample report to the first frame of its view at the report screen's width,
// by phase: parse (JSON and report), build (widgets), layout (until the first allocation
// settles) and paint. The view is put into a window already shown, as the report screen does.
// `layout_passes` counts the view's allocations: one is the goal.
#include <benchmark/benchmark.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "app/legacy_reports/legacy_report.h"

namespace ov::bench {

// Makes the view, managed; the measurement packs it into its window and deletes it after each
// round.
using ViewFactory = std::function<Gtk::Widget*(const LegacyReport&)>;

// `sample` is a file of assets/demo/legacy/.
void bytesToFirstFrame(benchmark::State& state, const std::string& sample,
                       const ViewFactory& makeView);
void reportBytesToFirstFrame(benchmark::State& state, const std::string& bytes,
                             const ViewFactory& makeView);

// The bytes of a file of assets/demo/legacy/; empty when it cannot be read.
std::string sampleBytes(const std::string& file);

// main() of a benchmark that needs GTK and the app's theme.
int runWithGtk(int argc, char** argv);

}  // namespace ov::bench
