#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/pdf/report_pdf_builder.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pathway_pattern_services.h"
#include "pdf/block.h"
#include "platform/async/task.h"

namespace ov {

// The inputs of the PDF's pathway pattern section.
struct PatternPdfData {
  std::shared_ptr<const PatternReference> reference;
  std::shared_ptr<const PatternResult> result;
};

// The pattern of `custID` (the genome the hub opened) for `report`, waiting at most `timeout` for
// the reference and then as long for the effects; a time-out gives up the wait, not the load.
// Nothing for an empty id, a sample, no effects or any failure (written to the diagnostics).
async::Task<std::optional<PatternPdfData>> loadPatternForPdf(
    LegacyReport report, std::string custID, PathwayPatternServices& services,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The section's blocks, in page order, for `width` points (page width less 72).
pdf::Blocks patternPdfSection(const PatternPdfData& data, const std::vector<NutriVariant>& variants,
                              double width);
// One area of the pathway, `width` wide, with its gene boxes.
pdf::BlockPtr patternPdfDiagram(const PatternPdfData& data, const std::string& area, double width);

// PDF geometry of the diagram.
namespace pattern_pdf {
double height(double width, const std::string& area);
double boxWidth(const std::string& gene);
}  // namespace pattern_pdf

// The nutrition report's PDF with the pattern section of the hub's genome.
ReportPdfBuilder nutritionPatternPdfBuilder(ReportPdfContext context,
                                            PathwayPatternServices& services, std::string custID);

}  // namespace ov
