// One pattern scored (two full scorings: normal and shrunk) from a report's variants, as the
// nutrition view does on every rebuild after its report changed. The goal: a median of at most
// 1 ms for about 60 links of 200 histogram bins each. Run with
//   build/bench/pathway_pattern_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace {

using ov::json::Json;

Json readJson(const std::string& relative) {
  std::ifstream in(std::string(ORVANTA_BENCH_SOURCE_DIR) + "/" + relative);
  return Json::parse(in);
}

// The genes the reference links, each with one heterozygous and one two-copy variant.
struct Inputs {
  ov::PatternReference reference;
  ov::PathwayEffects effects;
  std::vector<ov::NutriVariant> variants;
};

Inputs inputsFor(ov::PatternReference reference) {
  std::vector<std::string> genes;
  for (const auto& e : reference.edges) {
    for (const auto& g : {e.u, e.v}) {
      if (std::find(genes.begin(), genes.end(), g) == genes.end())
        genes.push_back(g);
    }
  }
  Json effects = Json::object();
  std::vector<ov::NutriVariant> variants;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> factor(0.4, 0.95);
  int n = 0;
  for (const auto& gene : genes) {
    for (const char* zygosity : {"het", "unfavorable_hom"}) {
      const std::string rsid = "rs" + std::to_string(1000 + n++);
      effects[rsid] = {{"gene", gene}, {"group", zygosity}, {"a", factor(random)}};
      variants.emplace_back(ov::LegacyFinding::fromJson(
          {{"rsid", rsid}, {"gene", gene}, {"zygosity", zygosity}, {"encourage", "Folate"}}));
    }
  }
  return {std::move(reference), ov::PathwayEffects::fromJson("bench", effects, Json::object()),
          std::move(variants)};
}

// 60 links of 200 bins, cycles and hand-offs among 30 genes.
ov::PatternReference syntheticReference() {
  ov::PatternReference r;
  r.tauChain = 0.8;
  r.tauLoop = 0.8;
  r.robust = 0.8;
  r.flowTypes = {"handoff"};
  r.shownAreas = {"Folate & methionine", "Phase I -> Phase II hand-off",
                  "Glutathione & antioxidant", "Heavy metals"};
  std::mt19937 random(11);
  for (int i = 0; i < 60; ++i) {
    ov::RefEdge e;
    e.u = "G" + std::to_string(i % 30);
    e.v = "G" + std::to_string((i * 7 + 3) % 30);
    e.t = i % 3 == 0 ? "cycle" : (i % 3 == 1 ? "handoff" : "ros");
    for (int b = 0; b < 200; ++b) {
      e.values.push_back(b * 0.02);
      e.counts.push_back(static_cast<std::int64_t>(random() % 50));
      e.total += e.counts.back();
    }
    r.edges.push_back(std::move(e));
  }
  return r;
}

void scoreOnePattern(benchmark::State& state, const Inputs& inputs) {
  for (auto _ : state) {
    auto result = ov::patternOfVariants(inputs.reference, inputs.effects, inputs.variants);
    benchmark::DoNotOptimize(result);
  }
  state.counters["links"] = static_cast<double>(inputs.reference.edges.size());
  state.counters["variants"] = static_cast<double>(inputs.variants.size());
}

void BM_ShippedReference(benchmark::State& state) {
  static const Inputs inputs =
      inputsFor(ov::PatternReference::fromJson(readJson("assets/data/pathway_reference.json")));
  scoreOnePattern(state, inputs);
}
BENCHMARK(BM_ShippedReference)->Unit(benchmark::kMicrosecond);

void BM_SixtyLinksOf200Bins(benchmark::State& state) {
  static const Inputs inputs = inputsFor(syntheticReference());
  scoreOnePattern(state, inputs);
}
BENCHMARK(BM_SixtyLinksOf200Bins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
