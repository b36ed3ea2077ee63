#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

struct CriticalPdfOptions {
  // The PubMed record of a PMID; without it PMIDs get no link.
  critical::PubmedAddress pubmed;
  // Printed date; now when unset.
  std::optional<Clock::time_point> printedAt;
};

// The whole-genome critical genetics PDF: the variants found with their ClinVar classes, then
// every condition checked.
async::Task<std::string> buildCriticalWgsReportPdf(LegacyReport report, pdf::PageFormat format,
                                                   ReportPdfContext context,
                                                   CriticalPdfOptions options = {});
PanelPdf criticalWgsReportPanel(const LegacyReport& report, const CriticalPdfOptions& options);
ReportPdfBuilder criticalWgsReportPdfBuilder(ReportPdfContext context,
                                             critical::PubmedAddress pubmed);
std::string criticalWgsPdfFileName(const LegacyReport& report,
                                   std::optional<Clock::time_point> now = std::nullopt);

// The basic critical genetics PDF (chip or imputed data): every condition with the locations
// checked, what was found and how common it is.
async::Task<std::string> buildCriticalBasicReportPdf(LegacyReport report, pdf::PageFormat format,
                                                     ReportPdfContext context,
                                                     CriticalPdfOptions options = {});
PanelPdf criticalBasicReportPanel(const LegacyReport& report, const CriticalPdfOptions& options);
ReportPdfBuilder criticalBasicReportPdfBuilder(ReportPdfContext context);
std::string criticalBasicPdfFileName(const LegacyReport& report,
                                     std::optional<Clock::time_point> now = std::nullopt);

}  // namespace ov
