#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"

namespace ov {

// How the finding sheet and the gene view read a finding and the rows of its panels.

// The one-line reading of a legacy panel's row for this finding, or none.
std::optional<std::string> legacyPanelReading(const json::Json& row, const GenomeFinding& finding);
// Whether the panel counts the reference letter as the one it flags.
bool flagsReferenceAllele(const json::Json& row, const GenomeFinding& finding);
// Up to four (label, value) lines of a legacy panel's row.
std::vector<std::pair<std::string, std::string>> legacyPanelLines(const json::Json& row);
// The line a gene view card shows for one panel of a finding, or none.
std::optional<std::string> panelReading(const std::string& sourceId, const json::Json& row,
                                        const GenomeFinding& finding);

// "rs1801133  ·  chromosome 1 (1p36.22)  ·  near 11,796,321".
std::string findingPositionLine(const GenomeFinding& finding, const GenomeReference& reference);
// The band of the finding's position, e.g. "1p36.22", or none.
std::optional<std::string> findingBand(const GenomeFinding& finding,
                                       const GenomeReference& reference);
// The genotype card's note under the zygosity.
std::string genotypeNote(const GenomeFinding& finding);
// The glossary terms the sheet offers for the finding, in order.
std::vector<std::string> findingTerms(const GenomeFinding& finding, bool hasBand);
// Whether an allele letter is the variant (highlighted on the genotype card).
bool isVariantLetter(const GenomeFinding& finding, const std::string& letter);

// Labels joined as "A", "A and B", "A, B and C".
std::string joinLabels(const std::vector<std::string>& labels);
// The first `limit` − 1 characters and "…" for longer texts (counted in characters).
std::string cutText(const std::string& text, std::size_t limit);

}  // namespace ov
