#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

// What the holistic summary PDF prints.
struct HolisticSummaryInput {
  std::string custID;
  // The summary file's Markdown: drawn only when there are no categories and no overview.
  std::string markdown;
  std::string overview;
  std::optional<std::string> nickname;
  std::chrono::system_clock::time_point generatedAt;
  // "histamineV2"; any other key is the skincare panel.
  std::string panelKey;
  // Category entries {"name", "summary", "genes"} in the order printed.
  json::Json categories = json::Json::array();
  std::string title;
};

// The holistic summary PDF: cover, and for a report with categories the contents, introduction
// and summary of recommendations; then the body. Throws when the fonts, the picture, a category's
// "genes" (not a list) or the layout fail.
std::string buildHolisticSummaryPdf(const TraitPdfKit& kit, const HolisticSummaryInput& input);
async::Task<std::string> generateHolisticSummaryPdf(TraitPdfKit kit, HolisticSummaryInput input);

// Markdown's emphasis marks removed: every "**", then "*", "_", "~" and "`".
std::string stripEmphasisMarks(std::string_view text);

}  // namespace ov
