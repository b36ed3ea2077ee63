#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the fitness panel: whether a genotype carries the performance-enhancing allele (PEP),
// the kind of PEP, group scores, display categories and the web links of a row.

// Declared in the order the scores count them.
enum class PepBenefit { full, partial, none, notRead };
enum class PepKind { perCopy, needsBoth, heterozygote };
// How well the studies behind a spotlight gene agree.
enum class Evidence { strong, replicated, mixed };

// "Strong evidence", "Replicated", "Mixed results".
std::string evidenceLabel(Evidence evidence);

struct SectionScore {
  int full = 0;
  int partial = 0;
  int none = 0;
  int notRead = 0;

  // Full counts two, partial one, out of two per read SNP; none when no SNP was read.
  std::optional<int> percent() const;
};

PepBenefit benefitOf(const LegacyFinding& row);
PepKind pepKind(const LegacyFinding& row);
SectionScore scoreOf(const std::vector<LegacyFinding>& rows);
// Display categories of the row's "category", each once, in first-seen order.
std::vector<std::string> categoriesOf(const LegacyFinding& row);
// Addresses in "publicationHighlight", "extraInfo" and "citation", each once.
std::vector<std::string> linksOf(const LegacyFinding& row);
std::vector<std::string> fitnessSearchFields(const LegacyFinding& row);

}  // namespace ov
