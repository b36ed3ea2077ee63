#include "app/legacy_reports/panels/side_effect_logic.h"

#include <algorithm>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/trim.h"

namespace ov {

std::string toString(SideEffectRisk risk) {
  static const char* const kNames[] = {"higher", "carrier", "typical", "noData"};
  return std::string("SideEffectRisk.") + kNames[static_cast<int>(risk)];
}

std::optional<std::int64_t> riskAlleleCopies(const LegacyFinding& row) {
  if (const auto stored = wholeNumberField(row, "riskAlleleCopies"))
    return stored;
  switch (row.zygosity) {
    case Zygosity::favorableHom:
      return 0;
    case Zygosity::het:
    case Zygosity::favorableHemi:
      return 1;
    case Zygosity::unfavorableHom:
    case Zygosity::unfavorableHemi:
      return 2;
    default:
      return std::nullopt;
  }
}

SideEffectRisk sideEffectRisk(const LegacyFinding& row) {
  switch (row.zygosity) {
    case Zygosity::favorableHom:
      return SideEffectRisk::typical;
    case Zygosity::het:
      return SideEffectRisk::carrier;
    case Zygosity::unfavorableHom:
      return SideEffectRisk::higher;
    default:
      return SideEffectRisk::noData;
  }
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    std::string piece(text::trim(std::string_view(text).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (!piece.empty() && piece != "N/A")
      pieces.push_back(std::move(piece));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return pieces;
}

std::vector<std::string> drugsOf(const LegacyFinding& row) {
  return splitList(row.field("treatment"));
}

std::vector<std::string> sideEffectSearchFields(const LegacyFinding& row) {
  const std::string classes = row.field("class");
  std::vector<std::string> fields{row.gene, row.rsid, row.genotype, row.field("treatment"),
                                  classes};
  for (const std::string& key : splitList(classes))
    fields.push_back(treatmentClassInfo(key).label);
  fields.push_back(row.field("sideEffects"));
  fields.push_back(row.field("ethnicGroup"));
  fields.push_back(row.field("publicationHighlight"));
  static const char* const kWords[] = {"higher risk two copies increased",
                                       "carrier one copy increased",
                                       "typical no risk allele decreased", "no data not read"};
  fields.emplace_back(kWords[static_cast<int>(sideEffectRisk(row))]);
  fields.emplace_back("side effect");
  return fields;
}

SideEffectSummary::SideEffectSummary(std::string name, std::vector<LegacyFinding> findings)
    : name_(std::move(name)), findings_(std::move(findings)) {
  for (const LegacyFinding& row : findings_)
    ++counts_[static_cast<std::size_t>(sideEffectRisk(row))];
}

SideEffectRisk SideEffectSummary::worst() const {
  for (SideEffectRisk risk :
       {SideEffectRisk::higher, SideEffectRisk::carrier, SideEffectRisk::typical}) {
    if (count(risk) > 0)
      return risk;
  }
  return SideEffectRisk::noData;
}

std::vector<std::string> SideEffectSummary::drugs() const {
  std::vector<std::string> drugs;
  for (const LegacyFinding& row : findings_) {
    for (std::string& drug : drugsOf(row)) {
      if (std::find(drugs.begin(), drugs.end(), drug) == drugs.end())
        drugs.push_back(std::move(drug));
    }
  }
  return drugs;
}

std::int64_t SideEffectSummary::weight() const {
  return count(SideEffectRisk::higher) * 100 + count(SideEffectRisk::carrier) * 10 +
         static_cast<std::int64_t>(findings_.size());
}

RiskCounts riskCountsOf(const std::vector<LegacyFinding>& rows) {
  RiskCounts counts{};
  for (const LegacyFinding& row : rows)
    ++counts[static_cast<std::size_t>(sideEffectRisk(row))];
  return counts;
}

std::vector<std::string> flaggedSideEffects(const std::vector<SideEffectSummary>& summaries) {
  std::vector<std::string> names;
  for (const auto& s : summaries) {
    if (s.worst() == SideEffectRisk::higher || s.worst() == SideEffectRisk::carrier)
      names.push_back(s.name());
  }
  return names;
}

std::vector<SideEffectSummary> summarizeBySideEffect(const std::vector<LegacyFinding>& rows) {
  std::vector<std::pair<std::string, std::vector<LegacyFinding>>> groups;
  for (const LegacyFinding& row : rows) {
    auto names = splitList(row.field("sideEffects"));
    if (names.empty())
      names.emplace_back("other");
    for (const std::string& name : names) {
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& group) { return group.first == name; });
      if (it == groups.end())
        groups.emplace_back(name, std::vector<LegacyFinding>{row});
      else
        it->second.push_back(row);
    }
  }
  std::vector<SideEffectSummary> summaries;
  summaries.reserve(groups.size());
  for (auto& [name, findings] : groups)
    summaries.emplace_back(name, std::move(findings));
  std::stable_sort(summaries.begin(), summaries.end(), [](const auto& a, const auto& b) {
    const bool aNone = a.worst() == SideEffectRisk::noData;
    const bool bNone = b.worst() == SideEffectRisk::noData;
    if (aNone != bNone)
      return bNone;
    return a.weight() > b.weight();
  });
  return summaries;
}

}  // namespace ov
