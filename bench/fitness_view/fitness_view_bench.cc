// The fitness panel: sorting the sample's rows into traits and comparing each trait with other
// people, which every rebuild of the view does.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/legacy_reports/panels/fitness_traits.h"

namespace {

ov::LegacyReport sample() {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) +
                   "/assets/demo/legacy/fitness_sample.json");
  std::stringstream bytes;
  bytes << in.rdbuf();
  return ov::LegacyReport::fromJson(ov::json::Json::parse(bytes.str()));
}

void CompareSampleTraits(benchmark::State& state) {
  const auto byTrait = ov::rowsByTrait(sample());
  for (auto _ : state) {
    for (const auto& [trait, rows] : byTrait)
      benchmark::DoNotOptimize(ov::compareWithPeople(rows));
  }
}
BENCHMARK(CompareSampleTraits)->Unit(benchmark::kMicrosecond);

void RowsByTraitOfTheSample(benchmark::State& state) {
  const auto report = sample();
  for (auto _ : state)
    benchmark::DoNotOptimize(ov::rowsByTrait(report));
}
BENCHMARK(RowsByTraitOfTheSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
