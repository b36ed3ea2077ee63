#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/lactation_logic.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

// The lactation panel's PDF: the milk group with its grid, status tiles and group details, the
// four highlights and every row by topic.
async::Task<std::string> buildLactationReportPdf(
    LegacyReport report, pdf::PageFormat format, ReportPdfContext context,
    lactation::StudyLinkOf studyLink, std::optional<Clock::time_point> printedAt = std::nullopt);
PanelPdf lactationReportPanel(const LegacyReport& report, const lactation::StudyLinkOf& studyLink,
                              std::optional<Clock::time_point> printedAt = std::nullopt);
ReportPdfBuilder lactationReportPdfBuilder(ReportPdfContext context,
                                           lactation::StudyLinkOf studyLink);
std::string lactationPdfFileName(const LegacyReport& report,
                                 std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
