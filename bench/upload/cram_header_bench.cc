// The CRAM reference check on headers that are small on disk and large to parse (the shapes of
// tests/support/cram_bytes.h): the time of checkWgsFile and the most memory operator new held
// at once during it (peak_MiB). Each shape's file is written first, so the check reads it as it
// would a user's file:
//   cram_header_bench --write DIR       writes DIR/<shape>.cram and stops
//   ORVANTA_CRAM_BENCH_DIR=DIR cram_header_bench --benchmark_filter=<shape>
// run_cram_header_bench.sh runs each shape in a process of its own for its peak RSS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/upload/wgs_file_checks.h"
#include "app/upload/wgs_upload_exception.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/cram_bytes.h"

namespace {

namespace fs = std::filesystem;

void writeFiles(const fs::path& dir) {
  fs::create_directories(dir);
  for (const ov::testing::HostileCramHeader& shape : ov::testing::hostileCramHeaders()) {
    const std::string file = ov::testing::cramWithGzipHeader(shape.text);
    std::ofstream(dir / (std::string(shape.name) + ".cram"), std::ios::binary) << file;
    std::cout << shape.name << ".cram: " << file.size() << " bytes, header text "
              << shape.text.size() << " bytes\n";
  }
}

fs::path benchDir() {
  if (const char* dir = std::getenv("ORVANTA_CRAM_BENCH_DIR"))
    return dir;
  static const fs::path made = [] {
    fs::path dir = fs::temp_directory_path() / "orvanta-cram-bench";
    writeFiles(dir);
    return dir;
  }();
  return made;
}

void BM_CheckWgsFile(benchmark::State& state, const std::string& shape) {
  const std::string path = (benchDir() / (shape + ".cram")).string();
  if (!fs::exists(path)) {
    state.SkipWithError("no such file; run with --write first");
    return;
  }
  std::string outcome;
  ov::testing::resetPeakAllocatedBytes();
  const std::size_t before = ov::testing::liveAllocatedBytes();
  for (auto _ : state) {
    try {
      outcome = ov::upload::checkWgsFile(path);
    } catch (const ov::upload::WgsUploadException& e) {
      outcome = e.what();
    }
  }
  state.counters["peak_MiB"] =
      static_cast<double>(ov::testing::peakAllocatedBytes() - before) / (1 << 20);
  state.SetLabel(outcome.substr(0, 60));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write") {
    writeFiles(argv[2]);
    return 0;
  }
  for (const char* shape : {"many_fields", "distinct_sequences", "invalid_bytes"}) {
    benchmark::RegisterBenchmark((std::string("BM_CheckWgsFile/") + shape).c_str(), BM_CheckWgsFile,
                                 std::string(shape))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
