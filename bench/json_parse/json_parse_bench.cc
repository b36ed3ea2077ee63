// Parse time of a 20 MB JSON document with nlohmann::ordered_json, shaped like a large report:
// a list of findings with text, numbers, flags, nested references and non-ASCII text.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kTargetSize = 20 * 1000 * 1000;

std::string makeDocument() {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> score(0.0, 1.0);
  Json findings = Json::array();
  std::size_t size = 0;
  for (int i = 0; size < kTargetSize; ++i) {
    Json finding = {
        {"rsid", "rs" + std::to_string(100000 + i)},
        {"gene", "GENE" + std::to_string(i % 977)},
        {"genotype", i % 3 == 0 ? "AG" : "GG"},
        {"zygosity", i % 2 == 0 ? "heterozygous" : "homozygous"},
        {"score", score(random)},
        {"position", 1000000 + i * 37},
        {"significant", i % 5 == 0},
        {"summary", "Variant near the gene's promoter; effect size \u00b1" +
                        std::to_string(i % 100) + " \u2014 see the references below."},
        {"references",
         Json::array({{{"pmid", 20000000 + i},
                       {"title", "Association study of variant " + std::to_string(i)}},
                      {{"pmid", 30000000 + i}, {"title", "Replication in a second cohort"}}})},
        {"note", nullptr},
    };
    size += finding.dump().size() + 1;
    findings.push_back(std::move(finding));
  }
  return Json{{"schema", "ov.legacy_report.v1"}, {"findings", std::move(findings)}}.dump();
}

void BM_OrderedJsonParse20MB(benchmark::State& state) {
  const std::string document = makeDocument();
  for (auto _ : state) {
    Json parsed = Json::parse(document);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["document_MB"] = static_cast<double>(document.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_OrderedJsonParse20MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
