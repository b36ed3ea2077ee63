#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genome_report_source.h"

namespace ov {

// The findings whose gene, trimmed and upper-cased, is the given gene trimmed and upper-cased,
// by position.
std::vector<const GenomeFinding*> findingsInGene(const std::vector<GenomeFinding>& findings,
                                                 std::string_view gene);

}  // namespace ov

namespace ov {

// What the gene view says about one gene.
struct GeneFacts {
  std::string title;
  std::vector<const GenomeFinding*> findings;  // by position
  std::optional<GeneSpan> span;
  std::optional<std::string> chrom;
  std::optional<std::string> band;
  std::vector<const GenomeReportSource*> panels;  // in source-table order
  std::optional<std::string> fullName;
  std::optional<std::string> function;  // cut to 600 characters

  // "Chromosome 1 (1p36.22)  ·  20 kb long", or empty without a chromosome.
  std::string locationLine() const;
  // "Your Nutrition and Detox panels read 2 SNPs in MTHFR; you carry a variant at 1 of them."
  std::string summary() const;
};

GeneFacts geneFacts(const std::vector<GenomeFinding>& findings, std::string_view gene,
                    const GenomeReference& reference);

}  // namespace ov
