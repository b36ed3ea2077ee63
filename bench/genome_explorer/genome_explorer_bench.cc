// What a user of the genome explorer waits for before the map shows: the three reference assets
// parsed, and one load's merge, placement and sort of every source's rows.

#include <benchmark/benchmark.h>

#include <random>

#include "app/genome_explorer/genome_findings_loader.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using json::Json;

void BM_ParseReferenceAssets(benchmark::State& state) {
  const assets::AssetBundle bundle(ORVANTA_ASSETS_SOURCE);
  for (auto _ : state) {
    GenomeReference reference = GenomeReference::fromAssets(bundle);
    benchmark::DoNotOptimize(reference.genes.size());
  }
}
BENCHMARK(BM_ParseReferenceAssets)->Unit(benchmark::kMillisecond);

constexpr int kRows = 20'000;

// 14 sources' worth of synthetic rows over real gene symbols: the ten legacy panels and four
// trait tables, 20,000 rows in all, with positions for 20,000 SNP ids.
class SyntheticFiles : public GenomeReportFiles {
 public:
  explicit SyntheticFiles(const GenomeReference& reference) {
    std::mt19937 random(7);
    std::vector<std::string> symbols;
    for (const auto& [chrom, spans] : reference.genesByChrom) {
      for (const GeneSpan& span : spans)
        symbols.push_back(span.symbol);
    }
    std::uniform_int_distribution<std::size_t> pick(0, symbols.size() - 1);
    const char* letters[] = {"AG", "GG", "CT", "AA", "TT", "CC"};
    // Detox and nutrition exclude each other: every source but detox is read.
    std::vector<const GenomeReportSource*> sources;
    for (const GenomeReportSource& source : kGenomeReportSources) {
      if (source.id != "detox")
        sources.push_back(&source);
    }
    for (int i = 0; i < kRows; ++i) {
      const GenomeReportSource& source = *sources[static_cast<std::size_t>(i) % sources.size()];
      const std::string rsid = "rs" + std::to_string(1000 + i);
      const std::string gene = symbols[pick(random)];
      const GeneSpan& span = *reference.gene(gene);
      const std::string chrom = *reference.geneChrom(gene);
      positions[rsid] = {chrom, (span.start + span.end) / 2 + 10, "A", {"G"}};
      if (source.isLegacy()) {
        rows[source.legacyIds.front()].push_back(
            {{"rsid", rsid}, {"gene", gene}, {"genotype", letters[i % 6]}, {"zygosity", "het"}});
      } else {
        rows[source.id].push_back(
            {{"rsid", rsid},
             {"Gene", gene},
             {"ALLELES", std::string(1, letters[i % 6][0]) + "/" + letters[i % 6][1]},
             {"chrom", chrom},
             {"start_38", std::to_string((span.start + span.end) / 2)},
             {"ref_38", "A"},
             {"alt_38", "G"}});
      }
    }
  }

  // Hands out this round's copy: the loader takes the rows it is given.
  async::Task<std::vector<Json>> fetchJsonRows(std::string key) override {
    co_return std::move(fresh[key]);
  }
  async::Task<std::optional<LegacyReport>> loadLegacy(std::string, std::string panel,
                                                      std::vector<std::string>) override {
    auto it = reports.find(panel);
    if (it == reports.end())
      co_return std::nullopt;
    co_return it->second;
  }

  // Documents are parsed once: reading files is not what this measures.
  void parseReports() {
    for (const auto& [panel, list] : rows) {
      reports.emplace(panel,
                      LegacyReport::fromJson({{"schema", "ov.legacy_report.v1"},
                                              {"panel", panel},
                                              {"sections", {{{"id", "all"}, {"rows", list}}}}}));
    }
  }

  std::map<std::string, std::vector<Json>> rows;
  std::map<std::string, std::vector<Json>> fresh;
  std::map<std::string, LegacyReport> reports;
  GenomePositionMap positions;
};

void BM_MergePlaceAndSort(benchmark::State& state) {
  auto reference = std::make_shared<const GenomeReference>(
      GenomeReference::fromAssets(assets::AssetBundle(ORVANTA_ASSETS_SOURCE)));
  SyntheticFiles files(*reference);
  files.parseReports();
  Json positionsJson = Json::object();
  for (const auto& [rsid, position] : files.positions)
    positionsJson[rsid] = {position.chrom, position.pos, "A", "G"};
  const std::string positionsText = positionsJson.dump();
  const GraphQLQuery query =
      [&](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
    cloud::GraphQLResponse response;
    if (request.operationName == "GetGenomePositions") {
      response.data = {
          {"getGenomePositionsSecure", {{"build", "GRCh38"}, {"positions", positionsText}}}};
    } else {
      const std::string key = request.variables["report_custID"];
      const std::string id = key.substr(0, key.find('_'));
      response.data = {{"getReportRequestSecure",
                        {{"found", true},
                         {"reportRequest", {{"status", "completed"}, {"baseTableS3Key", id}}}}}};
    }
    co_return response;
  };
  Json flags = {{"custID", "G1"}, {"account_type", "Microarray"}, {"imputed", true}};
  for (const char* flag :
       {"has_hormone_access", "has_histamine_access", "has_skincare_access", "has_pinnacor_access",
        "has_carrier_access", "has_celiac_access", "has_depression_access", "has_fitness_access",
        "has_dentistry_access", "has_lactation_access", "has_critical_basic_access",
        "has_critical_wgs_access"})
    flags[flag] = true;
  flags["has_nutrition_access"] = true;
  const AccountDetails details = AccountDetails::fromJson(flags);
  std::size_t shown = 0;
  for (auto _ : state) {
    // Copying the fake's rows and freeing the last result are not part of the merge.
    state.PauseTiming();
    files.fresh = files.rows;
    std::optional<GenomeFindingsResult> result;
    state.ResumeTiming();
    // Each round asks anew: the positions cache would otherwise skip the positions parse.
    GenomePositions positions(query, nullptr);
    GenomeFindingsLoader loader(query, files, positions);
    result = async::runUntilComplete(loader.load("G1", details, std::nullopt, reference));
    shown = result->findings.size();
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
  state.counters["findings"] = static_cast<double>(shown);
}
BENCHMARK(BM_MergePlaceAndSort)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ov

BENCHMARK_MAIN();
