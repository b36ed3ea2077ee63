#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov {

namespace assets {
class AssetBundle;
}

struct CytoBand {
  std::int64_t start = 0;
  std::int64_t end = 0;  // exclusive
  std::string name;      // without the chromosome, e.g. "q31.2"
  std::string stain;

  bool operator==(const CytoBand&) const = default;
};

struct GeneSpan {
  std::string symbol;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool forward = false;

  bool operator==(const GeneSpan&) const = default;
};

struct ChromosomeInfo {
  std::string chrom;
  std::int64_t length = 0;
  std::optional<std::int64_t> centromereStart;
  std::optional<std::int64_t> centromereEnd;
  std::vector<CytoBand> bands;

  // "7q31.2" for the first band holding `pos`, or none.
  std::optional<std::string> bandAt(std::int64_t pos) const;
  const CytoBand* cytoBandAt(std::int64_t pos) const;
};

// The chromosome names the explorer draws, in order: "1" to "22", "X", "Y".
const std::vector<std::string>& drawnChromosomes();
// Index of a name in drawnChromosomes(), -1 for any other.
int drawnChromosomeIndex(std::string_view chrom);

// "chr7" -> "7", " 23 " -> "X", "24" -> "Y", "mt" -> "MT".
std::string normalizeChrom(std::string_view chrom);

// GRCh38 chromosomes, bands and genes, and where the panels an account may lack read. A plain
// value, built once per process from the three shipped assets.
class GenomeReference {
 public:
  static constexpr const char* kCytobandsAsset = "assets/data/genome_cytobands_grch38.json";
  static constexpr const char* kGenesAsset = "assets/data/genome_genes_grch38.json";
  static constexpr const char* kLockedCountsAsset = "assets/data/genome_locked_counts.json";

  // Throws json::TypeError (or a JSON parse error) for a document of another shape.
  static GenomeReference fromJson(const json::Json& cytobands, const json::Json& genes,
                                  const json::Json& lockedCounts);
  // Reads the three assets; an AssetError for a missing one.
  static GenomeReference fromAssets(const assets::AssetBundle& bundle);

  const GeneSpan* gene(std::string_view symbol) const;
  std::optional<std::string> geneChrom(std::string_view symbol) const;
  // Source ids whose panels read the gene; empty for a gene no panel lists.
  const std::vector<std::string>& panelsForGene(std::string_view symbol) const;
  const ChromosomeInfo* chromosome(std::string_view chrom) const;

  // Keys in asset order.
  std::vector<std::pair<std::string, ChromosomeInfo>> chromosomes;
  std::vector<std::pair<std::string, std::vector<GeneSpan>>> genesByChrom;
  std::unordered_map<std::string, GeneSpan> genes;  // upper-case symbol -> first span met
  std::unordered_map<std::string, std::string> geneChroms;
  std::map<std::string, std::map<std::string, int>> lockedTotals;  // source -> chrom -> count
  std::map<std::string, std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>>>
      lockedBands;  // source -> chromosomes in asset order -> (band index, count)
  std::map<std::string, std::vector<std::string>> genePanels;
};

}  // namespace ov
