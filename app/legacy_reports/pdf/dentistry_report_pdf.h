#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

// The dentistry panel's PDF: the overall pull of risk and protective variants, then each area of
// the mouth with its pull, its advice and its SNPs.
async::Task<std::string> buildDentistryReportPdf(
    LegacyReport report, pdf::PageFormat format, ReportPdfContext context,
    std::optional<Clock::time_point> printedAt = std::nullopt);
PanelPdf dentistryReportPanel(const LegacyReport& report,
                              std::optional<Clock::time_point> printedAt = std::nullopt);
ReportPdfBuilder dentistryReportPdfBuilder(ReportPdfContext context);
std::string dentistryPdfFileName(const LegacyReport& report,
                                 std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
