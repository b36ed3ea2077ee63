#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the side-effect companion of the depression panel: risk-allele copies, the risk a
// genotype shows, and the studies summed up per side effect.

enum class SideEffectRisk { higher, carrier, typical, noData };
inline constexpr std::array<SideEffectRisk, 4> kSideEffectRisks{
    SideEffectRisk::higher, SideEffectRisk::carrier, SideEffectRisk::typical,
    SideEffectRisk::noData};

// "SideEffectRisk.carrier".
std::string toString(SideEffectRisk risk);

// Counts per risk, always all four, in the order of kSideEffectRisks.
using RiskCounts = std::array<std::int64_t, 4>;

// A stored number (cut toward zero) wins; otherwise 2 less the response-allele copies.
std::optional<std::int64_t> riskAlleleCopies(const LegacyFinding& row);
SideEffectRisk sideEffectRisk(const LegacyFinding& row);
// Pieces between commas, trimmed; empty pieces and "N/A" dropped; order and repeats kept.
std::vector<std::string> splitList(const std::string& text);
std::vector<std::string> drugsOf(const LegacyFinding& row);
std::vector<std::string> sideEffectSearchFields(const LegacyFinding& row);

class SideEffectSummary {
 public:
  SideEffectSummary(std::string name, std::vector<LegacyFinding> findings);

  const std::string& name() const { return name_; }
  const std::vector<LegacyFinding>& findings() const { return findings_; }
  const RiskCounts& counts() const { return counts_; }
  std::int64_t count(SideEffectRisk risk) const { return counts_[static_cast<std::size_t>(risk)]; }

  SideEffectRisk worst() const;
  // Distinct drugs of the findings in order of first appearance.
  std::vector<std::string> drugs() const;
  // Ordering weight of the summaries' sort.
  std::int64_t weight() const;

 private:
  std::string name_;
  std::vector<LegacyFinding> findings_;
  RiskCounts counts_{};
};

// The number of rows per risk.
RiskCounts riskCountsOf(const std::vector<LegacyFinding>& rows);

// One summary per side effect ("other" for rows naming none), unreadable ones last, the others
// heaviest first; ties keep the order of first appearance.
std::vector<SideEffectSummary> summarizeBySideEffect(const std::vector<LegacyFinding>& rows);
// The names of the summaries whose worst risk is higher or carrier, in their order.
std::vector<std::string> flaggedSideEffects(const std::vector<SideEffectSummary>& summaries);

}  // namespace ov
