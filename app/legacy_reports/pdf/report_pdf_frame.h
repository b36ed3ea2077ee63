#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "pdf/block.h"
#include "pdf/document.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"

namespace ov {

// The page furniture every panel PDF shares: page theme, title block, meta line, running header
// and footer, and the frame that puts a panel's body blocks into one flowing document.

using Clock = std::chrono::system_clock;

// A shipped sample: its source mentions "sample".
bool isSampleReport(const LegacyReport& report);
// "Mar 5, 2025" in local time, US-English month names.
std::string pdfDate(Clock::time_point when);

pdf::PageFormat kitPageTheme(const pdf::PageFormat& format);
pdf::Blocks kitTitleBlock(const std::string& customerId, const std::string& metaLine,
                          const std::string& title, bool sample = false);
std::string kitMetaLine(const LegacyReport& report);
pdf::BlockPtr kitRunningHeader(const std::string& title, const std::string& customerId);
// "<site> · <note> · For education, not medical advice" and the page number.
pdf::BlockPtr kitFooter(const pdf::PageInfo& page, const std::string& siteLabel,
                        const std::string& note);

// One panel document: title, furniture and `body` after the title block.
struct PanelPdf {
  std::string title;
  std::string customerId;
  std::string metaLine;
  bool sample = false;
  // When the PDF is printed; the footer note is "Printed " + its date unless `sample`.
  Clock::time_point printedAt = Clock::now();
  pdf::Blocks body;
};

// A panel document of `report` with no body yet: title, customer, meta line, the sample mark and
// the printing date (now when unset).
PanelPdf panelPdfOf(const LegacyReport& report, std::string title,
                    std::optional<Clock::time_point> printedAt);

// Loads the context's fonts, lays the panel out on `format` with the kit's page theme and the
// context's site in the footers, and returns the PDF file. Throws pdf::LayoutError for a block too
// tall for a page.
async::Task<std::string> buildPanelPdf(PanelPdf panel, pdf::PageFormat format,
                                       ReportPdfContext context);
// The same document laid out but not saved, for tests of geometry and text.
async::Task<std::unique_ptr<pdf::Document>> composePanelPdf(PanelPdf panel, pdf::PageFormat format,
                                                            ReportPdfContext context);

}  // namespace ov
