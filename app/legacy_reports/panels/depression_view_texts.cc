/*
 * Supplies the wording, colours and icons of the depression panel, and chooses and orders the
 * medications for its bars and search. Status lookups return references to static tables indexed
 * by enum value, and the segment builders combine those entries with counts for the bars, legends
 * and spoken labels. The functions that pick profiles return pointers into the caller's data, so
 * that data must outlive the result.
 */
#include "app/legacy_reports/panels/depression_view_texts.h"

#include <algorithm>

#include "app/legacy_reports/panels/rule_text.h"
#include "platform/text/trim.h"

namespace ov {

// The entries follow the order of PredictedResponse, whose value is the index.
const StatusSpec& responseStatus(PredictedResponse response) {
  static const StatusSpec kSpecs[] = {
      {"Better response", report_colors::green, "trending_up"},
      {"Mixed", report_colors::amber, "trending_flat"},
      {"Reduced response", report_colors::red, "trending_down"},
      {"No data", report_colors::grey, "help_outline"},
  };
  return kSpecs[static_cast<int>(response)];
}

// The order here is better, reduced, mixed, noData as in ClassLean, so the rows can't be copied
// from responseStatus unchanged.
const StatusSpec& leanStatus(ClassLean lean) {
  static const StatusSpec kSpecs[] = {
      {"Leans toward better response", report_colors::green, "trending_up"},
      {"Leans toward reduced response", report_colors::red, "trending_down"},
      {"Mixed evidence", report_colors::amber, "trending_flat"},
      {"Not readable from your data", report_colors::grey, "help_outline"},
  };
  return kSpecs[static_cast<int>(lean)];
}

// The value of SideEffectRisk is the index, so a reordered enum needs the same change here.
const StatusSpec& riskStatus(SideEffectRisk risk) {
  static const StatusSpec kSpecs[] = {
      {"Higher risk (2 copies)", report_colors::red, "warning"},
      {"Carrier (1 copy)", report_colors::amber, "error_outline"},
      {"No risk allele", report_colors::green, "check_circle_outline"},
      {"No data", report_colors::grey, "help_outline"},
  };
  return kSpecs[static_cast<int>(risk)];
}

// Yields all four segments in a fixed order, including those with a count of 0.
std::vector<BarSegment> responseSegments(const ResponseCounts& counts) {
  std::vector<BarSegment> segments;
  for (PredictedResponse r : kPredictedResponses)
    segments.push_back({responseStatus(r), counts[static_cast<std::size_t>(r)]});
  return segments;
}

std::vector<BarSegment> sideEffectSegments(const RiskCounts& counts) {
  std::vector<BarSegment> segments;
  for (SideEffectRisk r : kSideEffectRisks)
    segments.push_back({riskStatus(r), counts[static_cast<std::size_t>(r)]});
  return segments;
}

// Gives, for example, "Better response: 3, Mixed: 1, Reduced response: 0, No data: 2".
std::string glanceBarLabel(const std::vector<BarSegment>& segments) {
  std::vector<std::string> parts;
  for (const auto& s : segments)
    parts.push_back(s.spec.label + ": " + std::to_string(s.count));
  return joinTexts(parts, ", ");
}

// The name takes the colon here, so the counts follow a space: "SSRIs: Better response 3, Mixed 1,
// Reduced response 0, No data 2".
std::string cardBarLabel(const std::string& name, const std::vector<BarSegment>& segments) {
  std::vector<std::string> parts;
  for (const auto& s : segments)
    parts.push_back(s.spec.label + " " + std::to_string(s.count));
  return name + ": " + joinTexts(parts, ", ");
}

// Keeps the order of the input and passes 3 as the limit to namesWithMore, so the caller's sorting
// decides which names come first.
std::string classNames(const std::vector<const TreatmentClassSummary*>& classes) {
  std::vector<std::string> labels;
  for (const auto* c : classes)
    labels.push_back(c->info().label);
  return namesWithMore(labels, 3);
}

// The numbers are the values stored in DepressionViewState::tab. They stay the same when the
// side-effects tab is left out, so the last tab is 2 even at index 1.
std::vector<std::pair<int, std::string>> depressionTabs(bool withSideEffects, bool narrow) {
  std::vector<std::pair<int, std::string>> tabs{{0, narrow ? "Response" : "Treatment response"}};
  if (withSideEffects)
    tabs.emplace_back(1, narrow ? "Side effects" : "Side-effect risk");
  tabs.emplace_back(2, narrow ? "By drug" : "By medication");
  return tabs;
}

std::string quotedQuery(const ReportQuery& query) {
  return "\"" + std::string(text::trim(query.text())) + "\"";
}

// Chooses singular or plural separately for studies and classes, as in "1 study matches "abcb1" in
// 1 class." Active filters are mentioned only when nothing matches, since they may be the reason.
std::string classSearchSummary(const ReportQuery& query, std::int64_t matchingRows,
                               std::int64_t shownCards, bool filtersOn) {
  if (matchingRows > 0)
    return std::to_string(matchingRows) + " " +
           (matchingRows == 1 ? "study matches" : "studies match") + " " + quotedQuery(query) +
           " in " + std::to_string(shownCards) + " " + (shownCards == 1 ? "class" : "classes") +
           ".";
  return "No studies match " + quotedQuery(query) + (filtersOn ? " with the current filters" : "") +
         ".";
}

std::string sideEffectSearchLine(const ReportQuery& query, std::int64_t matchingRows) {
  if (matchingRows > 0)
    return std::to_string(matchingRows) + " side-effect " +
           (matchingRows == 1 ? "study matches" : "studies match") + " " + quotedQuery(query) + ".";
  return "No side-effect studies match " + quotedQuery(query) + ".";
}

// Reads, for example, "Response: 2 better, 1 reduced, 0 mixed. You carry risk alleles for: "
// followed by the flagged effects, or a plain sentence when there are none.
std::string drugDetailText(const DrugProfile& profile) {
  std::string text = "Response: " + std::to_string(profile.better()) + " better, " +
                     std::to_string(profile.reduced()) + " reduced, " +
                     std::to_string(profile.mixed()) + " mixed. ";
  const auto flagged = profile.flaggedSideEffects();
  if (flagged.empty())
    return text + "No side-effect risk alleles for it.";
  return text + "You carry risk alleles for: " + joinTexts(flagged, ", ") + ".";
}

std::string drugBarLabel(const DrugProfile& profile) {
  return profile.name() + ": " + std::to_string(profile.better()) + " better, " +
         std::to_string(profile.reduced()) + " reduced, " + std::to_string(profile.mixed()) +
         " mixed";
}

std::vector<const DrugProfile*> barProfiles(const std::vector<const DrugProfile*>& profiles) {
  std::vector<const DrugProfile*> bars;
  for (const auto* p : profiles) {
    // Profiles without a readable response are dropped first, because the sort key below
    // dereferences their score.
    if (p->responseCalled() > 0)
      bars.push_back(p);
  }
  // The score dominates and the number of readable findings separates equal scores: 0.5 with 9
  // findings gives 509 and comes before 0.5 with 4, which gives 504.
  const auto key = [](const DrugProfile* p) {
    return *p->responseScore() * 1000 + static_cast<double>(p->responseCalled());
  };
  std::stable_sort(bars.begin(), bars.end(), [&](const auto* a, const auto* b) {
    if (key(a) != key(b))
      return key(a) > key(b);
    // Equal keys fall back to the name, so the order doesn't depend on that of the input.
    return a->name() < b->name();
  });
  return bars;
}

// An empty query keeps each profile. Otherwise a profile is compared by name, class keys, class
// labels and flagged side effects, so a medication can be found through "SSRI" or through an
// effect. Order is preserved, and the pointers go stale if the vector is changed.
std::vector<const DrugProfile*> matchingProfiles(const std::vector<DrugProfile>& profiles,
                                                 const ReportQuery& query) {
  std::vector<const DrugProfile*> kept;
  for (const DrugProfile& p : profiles) {
    if (!query.isEmpty()) {
      std::vector<std::string> fields{p.name()};
      for (const auto& key : p.classes())
        fields.push_back(key);
      for (const auto& key : p.classes())
        fields.push_back(treatmentClassInfo(key).label);
      for (auto& effect : p.flaggedSideEffects())
        fields.push_back(std::move(effect));
      if (!query.matches(fields))
        continue;
    }
    kept.push_back(&p);
  }
  return kept;
}

std::string responseStudyContext(const LegacyFinding& row) {
  if (isClassLevel(row))
    return "Class-wide study (" +
           treatmentClassInfo(std::string(text::trim(row.field("class")))).label + ")";
  return row.field("treatment");
}

}  // namespace ov
