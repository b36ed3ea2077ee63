#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "pdf/document.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

// The "SNP Information" PDF of a trait panel ("pinnacor", "histamineV2"; any other key is the
// skincare panel): cover, introduction with the coverage, the Pinnacor summary or the contents,
// and one run of pages per category. Throws when the fonts, the pictures or the layout fail.
std::string buildSnpReportPdf(const TraitPdfKit& kit, const std::string& custID,
                              const std::optional<std::string>& nickname,
                              std::chrono::system_clock::time_point generatedAt,
                              const std::string& panelKey, std::vector<json::Json> rows);

// The document before it is written (tests look at what it draws).
std::unique_ptr<pdf::Document> snpReportDocument(const TraitPdfKit& kit, const std::string& custID,
                                                 const std::optional<std::string>& nickname,
                                                 std::chrono::system_clock::time_point generatedAt,
                                                 const std::string& panelKey,
                                                 std::vector<json::Json> rows);

// The same on the event loop's task.
async::Task<std::string> generateSnpReportPdf(TraitPdfKit kit, std::string custID,
                                              std::optional<std::string> nickname,
                                              std::chrono::system_clock::time_point generatedAt,
                                              std::string panelKey, std::vector<json::Json> rows);

}  // namespace ov
