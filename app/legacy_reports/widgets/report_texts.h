#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Tooltip and spoken text of allele pips ("1 of 2 copies of the risk allele").
std::string allelePipsText(std::optional<std::int64_t> copies, std::int64_t total,
                           const std::string& alleleName);

// The address a citation opens: only a whole http(s) address is a link.
std::optional<std::string> citationLinkUrl(const std::string& citation);

// A finding's rsid as shown: without "*", followed by " · imputed" for an imputed SNP.
std::string findingRsidText(const LegacyFinding& row);
// "Your genotype: " and the genotype, where "N/A" reads "not read".
std::string yourGenotypeText(const std::string& genotype);

// Headline of the imputation prompt, counting not-read rows of the report's own sections.
std::string imputationHeadline(const LegacyReport& report);

}  // namespace ov
