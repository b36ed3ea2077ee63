#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/genome_explorer/genotype_calls.h"
#include "platform/json/json.h"

namespace ov {

// One placed SNP of a genome, with the raw rows of every report that reads it.
struct GenomeFinding {
  std::string rsid;
  std::string chrom;
  std::int64_t pos = 0;
  bool approximate = false;  // `pos` is the gene's midpoint
  std::string gene;          // the SNP id when no gene is known
  std::optional<Alleles> alleles;
  std::optional<std::string> ref;
  std::vector<std::string> alts;
  std::optional<int> altCount;
  // Source id -> that source's row, in the order the sources contributed.
  std::vector<std::pair<std::string, json::Json>> rows;
  bool strandFlipped = false;
  bool unexpectedPair = false;

  // The first text under `keys` (row by row, key by key) that is not empty, "NA" or "-".
  std::optional<std::string> field(std::initializer_list<std::string_view> keys) const;
  bool hasRow(std::string_view sourceId) const;
  const json::Json* row(std::string_view sourceId) const;
  std::string genotypeLabel() const;
  std::string zygosityLabel() const;
};

}  // namespace ov
