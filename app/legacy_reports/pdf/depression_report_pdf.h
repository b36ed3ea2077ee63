#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/drug_logic.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

struct DepressionPdfOptions {
  // Printed date; now when unset.
  std::optional<Clock::time_point> printedAt;
};

// The depression panel's PDF: response by treatment class, the side-effect risk when the report
// carries its "side_effects" companion, and the medications with the treatment map.
async::Task<std::string> buildDepressionReportPdf(LegacyReport report, pdf::PageFormat format,
                                                  ReportPdfContext context,
                                                  DepressionPdfOptions options = {});
PanelPdf depressionReportPanel(const LegacyReport& report, const pdf::PageFormat& format,
                               const DepressionPdfOptions& options = {});
ReportPdfBuilder depressionReportPdfBuilder(ReportPdfContext context);
std::string depressionPdfFileName(const LegacyReport& report,
                                  std::optional<Clock::time_point> now = std::nullopt);

// The treatment map block: W wide, 230 high, the medications on the map in their order.
pdf::BlockPtr depressionTreatmentMap(const std::vector<DrugProfile>& profiles, double width);

}  // namespace ov
