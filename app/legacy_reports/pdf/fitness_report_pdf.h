#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

// The fitness panel's PDF: the training profile with a meter and a distribution per trait, the
// spotlight genes, the tendon card, then each trait with its advice and its SNPs.
async::Task<std::string> buildFitnessReportPdf(
    LegacyReport report, pdf::PageFormat format, ReportPdfContext context,
    std::optional<Clock::time_point> printedAt = std::nullopt);
PanelPdf fitnessReportPanel(const LegacyReport& report,
                            std::optional<Clock::time_point> printedAt = std::nullopt);
ReportPdfBuilder fitnessReportPdfBuilder(ReportPdfContext context);
std::string fitnessPdfFileName(const LegacyReport& report,
                               std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
