// A legacy report file turned into the nutrition and detox PDFs: layout, fonts and the written
// file.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "pdf/font_provider.h"
#include "pdf/page_format.h"
#include "platform/assets/install_paths.h"
#include "platform/async/run_until_complete.h"
#include "platform/json/type_error.h"
#include "platform/settings/installation_settings.h"
#include "tests/fuzz/legacy_report_input.h"

namespace {

// The shipped fonts and the default installation's site, made once for every input.
const ov::ReportPdfContext& pdfContext() {
  static ov::pdf::FontProvider fonts(ov::assets::programAssetsDir() / "fonts");
  static const ov::ReportPdfContext context =
      ov::ReportPdfContext::of(fonts, ov::settings::InstallationSettings());
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<ov::LegacyReport> read = ov::fuzz::legacyReportOf(data, size);
  if (!read)
    return 0;
  const ov::LegacyReport& report = *read;
  ov::NutritionPdfOptions options;
  options.detox = size % 2 == 1;
  options.printedAt = ov::Clock::from_time_t(1741176000);
  (void)ov::nutritionPdfFileName(report, options.printedAt);
  (void)ov::detoxPdfFileName(report, options.printedAt);
  std::string bytes;
  try {
    bytes = ov::async::runUntilComplete(
        ov::buildNutritionReportPdf(report, ov::pdf::PageFormat::a4(), pdfContext(), options));
  } catch (const ov::json::TypeError&) {
    // The builder's own error for a value it cannot print (a share outside 0-100).
    return 0;
  }
  if (bytes.rfind("%PDF-", 0) != 0)
    __builtin_trap();
  return 0;
}
