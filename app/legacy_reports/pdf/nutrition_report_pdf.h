#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/block.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

struct NutritionPdfOptions {
  // The detox and methylation panel instead of the nutrition report.
  bool detox = false;
  // Printed date; now when unset.
  std::optional<Clock::time_point> printedAt;
  // The pathway pattern section, placed after the detox pathway in the nutrition report only.
  pdf::Blocks patternSection;
};

// The nutrition report PDF, or with `detox` the detox and methylation panel.
async::Task<std::string> buildNutritionReportPdf(LegacyReport report, pdf::PageFormat format,
                                                 ReportPdfContext context,
                                                 NutritionPdfOptions options = {});
// The panel's title, furniture and body blocks, before layout. `siteLabel`: the service's web
// address, named where the detox panel points to the full report.
PanelPdf nutritionReportPanel(const LegacyReport& report, const std::string& siteLabel,
                              const NutritionPdfOptions& options = {});

// The panels' builders as the report screen takes them.
ReportPdfBuilder nutritionReportPdfBuilder(ReportPdfContext context);
ReportPdfBuilder detoxReportPdfBuilder(ReportPdfContext context);

std::string nutritionPdfFileName(const LegacyReport& report,
                                 std::optional<Clock::time_point> now = std::nullopt);
std::string detoxPdfFileName(const LegacyReport& report,
                             std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
