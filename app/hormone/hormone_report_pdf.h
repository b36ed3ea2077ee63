#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/pdf/report_pdf_frame.h"
#include "pdf/page_format.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

// What the hormone report PDF prints: the screen's loaded data, copied when the user saves.
struct HormonePdfData {
  std::string custID;
  std::optional<json::Json> pathwayAnalysis;
  std::vector<json::Json> interactions;
  std::vector<json::Json> geneRows;
  std::vector<json::Json> snpRows;
  std::map<std::string, std::string> geneExplanations;
  std::optional<std::string> summaryMarkdown;
};

// The hormone panel on US letter (or another format): title block, disclaimer, the pathway
// analysis, whole-genome findings, gene combinations, pathway changes and branch points, the
// genes by pathway, the detailed summary and the appendix of every variant. Throws when a list
// the document needs is of another kind.
async::Task<std::string> buildHormoneReportPdf(
    HormonePdfData data, pdf::PageFormat format, ReportPdfContext context,
    std::optional<Clock::time_point> printedAt = std::nullopt);
// The same document's panel, for tests of its blocks and texts.
PanelPdf hormoneReportPanel(const HormonePdfData& data,
                            std::optional<Clock::time_point> printedAt = std::nullopt);

namespace hormone_pdf {
// Arrows as words, no bold or stray asterisks, single blanks, trimmed.
std::string clean(const std::string& text);
}  // namespace hormone_pdf

}  // namespace ov
