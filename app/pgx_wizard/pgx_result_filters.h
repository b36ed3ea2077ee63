#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/pgx_wizard/alert_drug_summary.h"
#include "app/pgx_wizard/common_pgx_alert.h"

namespace ov::pgx {

// Common alerts whose drug, gene, category or recommendation contains the lower-case text.
std::vector<MatchedCommonAlert> filterCommonAlerts(const std::vector<MatchedCommonAlert>& alerts,
                                                   const std::string& filterText);
// The alerts whose severity is exactly `severity` ("critical", "major", "moderate").
std::vector<MatchedCommonAlert> severitySection(const std::vector<MatchedCommonAlert>& alerts,
                                                const std::string& severity);
// "1 alert based on your genetic profile".
std::string commonAlertsHeader(std::size_t count);
// "No alerts match "<text>"" with the text as typed.
std::string noAlertsMatch(const std::string& filterText);

// The alert-drug summaries whose drug name contains the lower-case text.
std::vector<AlertDrugSummary> filterAlertDrugs(const std::vector<AlertDrugSummary>& summaries,
                                               const std::string& filterText);
// The top-250 summaries and the others, each in the given order.
std::pair<std::vector<AlertDrugSummary>, std::vector<AlertDrugSummary>> splitTop250(
    const std::vector<AlertDrugSummary>& summaries);
// "ADR + HLA", "ADR" or "HLA".
std::string alertTypeBadge(const AlertDrugSummary& summary);

}  // namespace ov::pgx
