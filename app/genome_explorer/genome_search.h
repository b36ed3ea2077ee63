#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_report_source.h"

namespace ov {

struct GeneHit {
  std::string gene;  // the gene text of the group's first finding
  std::vector<const GenomeFinding*> findings;
};

struct SnpHit {
  const GenomeFinding* finding = nullptr;
  std::optional<std::string> snippet;  // only for text matches
};

struct PanelHit {
  const GenomeReportSource* source = nullptr;
  int count = 0;
};

using GenomeSearchHit = std::variant<GeneHit, SnpHit, PanelHit>;

struct ScoredHit {
  GenomeSearchHit hit;
  int score = 0;
};

struct GeneRank {
  std::string gene;
  int snps = 0;
  int panels = 0;

  bool operator==(const GeneRank&) const = default;
};

struct TopGenes {
  std::vector<GeneRank> bySnps;
  std::vector<GeneRank> byPanels;
};

// The loaded findings prepared once for every query: their gene groups, lower-cased SNP ids and
// the lower-cased text of each searchable field. The findings must outlive the index.
class GenomeSearchIndex {
 public:
  explicit GenomeSearchIndex(const std::vector<GenomeFinding>& findings);

  const std::vector<GenomeFinding>& findings() const { return findings_; }

 private:
  friend std::vector<ScoredHit> searchGenome(const GenomeSearchIndex& index,
                                             const std::vector<const GenomeReportSource*>& sources,
                                             std::string_view query);
  struct Field {
    const json::Json* value = nullptr;
    std::string lowered;
  };
  struct Entry {
    const GenomeFinding* finding = nullptr;
    std::string rsid;
    std::vector<Field> fields;
  };
  struct Group {
    std::string lowered;
    GeneHit hit;
  };

  const std::vector<GenomeFinding>& findings_;
  std::vector<Group> groups_;
  std::vector<Entry> entries_;
  std::map<std::string, int, std::less<>> findingsBySource_;
};

// Hits for a query over the indexed findings, best first, at most 60; empty below 2 characters.
// The findings and sources must outlive the hits.
std::vector<ScoredHit> searchGenome(const GenomeSearchIndex& index,
                                    const std::vector<const GenomeReportSource*>& sources,
                                    std::string_view query);
// The same over findings indexed for this one query.
std::vector<ScoredHit> searchGenome(const std::vector<GenomeFinding>& findings,
                                    const std::vector<const GenomeReportSource*>& sources,
                                    std::string_view query);
// The text around a match: white space collapsed, about 110 characters, "…" where cut.
std::string searchSnippet(std::string_view text, std::size_t matchIndex);
// The genes with the most SNPs, and those read by the most panels (at least 2), 12 each.
TopGenes topGenes(const std::vector<GenomeFinding>& findings);

}  // namespace ov
