/*
 * Narrows and groups alert lists for display and words the texts around them. Each filter or split
 * returns a new list and keeps the input order, so the caller's full list stays available for the
 * next filter text. The text filters lower-case both sides before looking for a substring.
 */
#include "app/pgx_wizard/pgx_result_filters.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {

std::vector<MatchedCommonAlert> filterCommonAlerts(const std::vector<MatchedCommonAlert>& alerts,
                                                   const std::string& filterText) {
  // An empty filter means no filter, so the whole list is copied without lower-casing a single
  // field.
  if (filterText.empty())
    return alerts;
  const std::string q = lowerCase(filterText);
  std::vector<MatchedCommonAlert> shown;
  for (const MatchedCommonAlert& a : alerts) {
    const CommonPgxAlertDefinition& d = a.definition;
    // One matching field is enough. The text is searched as a single piece, so two words match
    // only when they stand together in the same field.
    if (contains(lowerCase(d.drug), q) || contains(lowerCase(d.gene), q) ||
        contains(lowerCase(d.alertCategory), q) || contains(lowerCase(d.clinicalRecommendation), q))
      shown.push_back(a);
  }
  return shown;
}

std::vector<MatchedCommonAlert> severitySection(const std::vector<MatchedCommonAlert>& alerts,
                                                const std::string& severity) {
  std::vector<MatchedCommonAlert> section;
  for (const MatchedCommonAlert& a : alerts) {
    // Compared as written, unlike the text filters: "Critical" would not land in the "critical"
    // section.
    if (a.definition.severity == severity)
      section.push_back(a);
  }
  return section;
}

std::string commonAlertsHeader(std::size_t count) {
  // countWith adds the plural "s" unless the count is 1, so 0 gives "0 alerts based on your
  // genetic profile".
  return countWith(static_cast<long long>(count), " alert") + " based on your genetic profile";
}

std::string noAlertsMatch(const std::string& filterText) {
  return "No alerts match \"" + filterText + "\"";
}

std::vector<AlertDrugSummary> filterAlertDrugs(const std::vector<AlertDrugSummary>& summaries,
                                               const std::string& filterText) {
  if (filterText.empty())
    return summaries;
  const std::string q = lowerCase(filterText);
  std::vector<AlertDrugSummary> shown;
  for (const AlertDrugSummary& s : summaries) {
    if (contains(lowerCase(s.drugName), q))
      shown.push_back(s);
  }
  return shown;
}

std::pair<std::vector<AlertDrugSummary>, std::vector<AlertDrugSummary>> splitTop250(
    const std::vector<AlertDrugSummary>& summaries) {
  std::pair<std::vector<AlertDrugSummary>, std::vector<AlertDrugSummary>> parts;
  // Each summary goes to exactly one part, so the two sizes add up to the size of the input.
  for (const AlertDrugSummary& s : summaries)
    (s.isTop250() ? parts.first : parts.second).push_back(s);
  return parts;
}

std::string alertTypeBadge(const AlertDrugSummary& summary) {
  if (summary.hasAdr && summary.hasHla)
    return "ADR + HLA";
  return summary.hasAdr ? "ADR" : "HLA";
}

}  // namespace ov::pgx
