#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/celiac_texts.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

struct CeliacPdfOptions {
  CeliacCitations citations;
  // Printed date; now when unset.
  std::optional<Clock::time_point> printedAt;
};

// The celiac panel's PDF: the HLA-DQ group, the antibody chart of the study groups, the DQ types,
// the HLA tag markers and the other genes.
async::Task<std::string> buildCeliacReportPdf(LegacyReport report, pdf::PageFormat format,
                                              ReportPdfContext context, CeliacPdfOptions options);
PanelPdf celiacReportPanel(const LegacyReport& report, const CeliacPdfOptions& options);
ReportPdfBuilder celiacReportPdfBuilder(ReportPdfContext context, CeliacCitations citations);
std::string celiacPdfFileName(const LegacyReport& report,
                              std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
