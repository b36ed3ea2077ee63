#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/drug_logic.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/side_effect_logic.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Statuses, segments and texts of the depression view, its side-effects section and its
// medications section, without widgets.

const StatusSpec& responseStatus(PredictedResponse response);
const StatusSpec& leanStatus(ClassLean lean);
const StatusSpec& riskStatus(SideEffectRisk risk);

std::vector<BarSegment> responseSegments(const ResponseCounts& counts);
std::vector<BarSegment> sideEffectSegments(const RiskCounts& counts);
// "Better response: 3, Mixed: 0, …"
std::string glanceBarLabel(const std::vector<BarSegment>& segments);
// "SSRIs: Better response 2, Mixed 1, …"
std::string cardBarLabel(const std::string& name, const std::vector<BarSegment>& segments);

// The labels of the classes, three at most, then " and N more".
std::string classNames(const std::vector<const TreatmentClassSummary*>& classes);

// The tab labels: long, or the short ones below 480 pixels; without the side-effect tab when the
// report has no companion. Each entry is (tab index, label).
std::vector<std::pair<int, std::string>> depressionTabs(bool withSideEffects, bool narrow);

// The grey line under the class cards while the query has terms.
std::string classSearchSummary(const ReportQuery& query, std::int64_t matchingRows,
                               std::int64_t shownCards, bool filtersOn);
std::string sideEffectSearchLine(const ReportQuery& query, std::int64_t matchingRows);

// "Response: 1 better, 0 reduced, 2 mixed. You carry risk alleles for: …"
std::string drugDetailText(const DrugProfile& profile);
// "Citalopram: 2 better, 1 reduced, 0 mixed"
std::string drugBarLabel(const DrugProfile& profile);
// Bar profiles: those with readable response studies, by score x 1000 + called, highest first;
// equal keys by name.
std::vector<const DrugProfile*> barProfiles(const std::vector<const DrugProfile*>& profiles);
// The profiles the query finds by name, class key, class label or flagged side effect.
std::vector<const DrugProfile*> matchingProfiles(const std::vector<DrugProfile>& profiles,
                                                 const ReportQuery& query);
// "Class-wide study (SSRIs)" for a class-wide row, else its treatment.
std::string responseStudyContext(const LegacyFinding& row);

// "\"text\"" of the trimmed query text.
std::string quotedQuery(const ReportQuery& query);

}  // namespace ov
