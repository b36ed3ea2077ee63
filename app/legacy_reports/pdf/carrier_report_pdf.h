#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

struct CarrierPdfOptions {
  // Printed date; now when unset.
  std::optional<Clock::time_point> printedAt;
};

// The carrier panel's PDF: carrier status of the recessive conditions with the chances for a
// child, then the drug-response topics.
async::Task<std::string> buildCarrierReportPdf(LegacyReport report, pdf::PageFormat format,
                                               ReportPdfContext context,
                                               CarrierPdfOptions options = {});
// `siteLabel`: the service's web address, named where the full pharmacogenomic panel is described.
PanelPdf carrierReportPanel(const LegacyReport& report, const std::string& siteLabel,
                            const CarrierPdfOptions& options = {});
ReportPdfBuilder carrierReportPdfBuilder(ReportPdfContext context);
std::string carrierPdfFileName(const LegacyReport& report,
                               std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
