#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_positions.h"
#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genotype_calls.h"
#include "platform/json/json.h"

namespace ov {

struct LegacyFinding;

// Gathers every report row of one SNP during a load and places it: the row's own GRCh38
// coordinates, the positions service, or its gene's midpoint; then the gene that names it and the
// genotype on the reference strand. The first contribution of each kind wins.
class FindingBuilder {
 public:
  explicit FindingBuilder(std::string rsid) : rsid_(std::move(rsid)) {}

  // A base-table row of a report-request source; true when the SNP now has a position.
  bool add(const std::string& sourceId, json::Json row, const GenomeReference& reference);
  // A row of a stored legacy report.
  bool addLegacy(const std::string& sourceId, const LegacyFinding& finding,
                 const GenomePositionMap& positions, const GenomeReference& reference);

  // None when the SNP has no position, or when none of its genes lies near it. The rows move
  // into the finding: a builder is built once.
  std::optional<GenomeFinding> build(bool oneX) &&;

  // A one-letter call on X at a known position outside the pseudoautosomal regions.
  bool hasSingleOnX() const;
  const std::string& rsid() const { return rsid_; }

 private:
  void call(std::optional<Alleles> letters, bool fromTable);
  void placeAtGeneMidpoint(const GenomeReference& reference);
  void addGeneText(std::string_view text);
  void keepRow(const std::string& sourceId, json::Json row);

  std::string rsid_;
  std::optional<std::string> chrom_;
  std::optional<std::int64_t> pos_;
  bool approximate_ = false;
  std::optional<std::string> gene_;
  std::vector<std::string> genes_;
  const GenomeReference* reference_ = nullptr;
  std::optional<std::string> ref_;
  std::vector<std::string> alts_;
  std::vector<std::pair<std::string, json::Json>> rows_;
  std::optional<Alleles> pair_;
  bool pairFromTable_ = false;
  std::optional<Alleles> single_;
  bool singleFromTable_ = false;
};

}  // namespace ov
