/*
 * Runs the two PDF exports as coroutines over a screen: ask for a nickname, raise a flag, gather
 * the data, build the bytes and show them in a preview page. Rows, categories and breakdown come
 * from the shared report data, which the exports may fill on the way, while the files come through
 * the backend. The flags and messages reach the screen through optional callbacks.
 */
#include "app/trait_reports/trait_pdf_exports.h"

#include <chrono>

#include "app/trait_reports/pdf/holistic_export_logic.h"
#include "app/trait_reports/pdf/holistic_summary_pdf.h"
#include "app/trait_reports/pdf/snp_pdf_rules.h"
#include "app/trait_reports/pdf/snp_report_pdf.h"
#include "app/trait_reports/trait_parsing.h"
#include "app/trait_reports/trait_report_backend.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

const log::Logger kLog{"TraitPdf"};

}  // namespace

// The report data and the backend are held by reference, so both must outlive this object and its
// running exports.
TraitPdfExports::TraitPdfExports(TraitPdfExportSetup setup, std::string custID,
                                 TraitReportData& data, TraitReportBackend& backend)
    : setup_(std::move(setup)), custID_(std::move(custID)), data_(data), backend_(backend) {}

// Returns at once while the flag is up. A prompt that yields no nickname ends the export before
// the flag is raised or anything is downloaded.
async::Task<void> TraitPdfExports::generatePdfReport(Gtk::Widget& screen) {
  if (generatingSnpPdf_)
    co_return;
  auto asking = askNickname(screen, NicknamePrompt{});
  const std::optional<std::string> nickname = co_await asking;
  if (!nickname)
    co_return;
  generatingSnpPdf_ = true;
  changed();
  try {
    std::vector<json::Json> baseRows;
    if (const auto& key = data_.results().keys.baseTable) {
      try {
        auto fetching = backend_.fetchJsonRows(*key);
        baseRows = co_await fetching;
      } catch (const std::exception& e) {
        // A cancelled task has to end as cancelled, not show up as a failed download.
        async::rethrowIfCancelled();
        // An empty document would pass for a report without SNPs: say so instead.
        kLog.print(std::string("Error fetching SNP data for PDF: ") + e.what());
        // This path returns before the reset at the end of the method, so it lowers the flag
        // itself. It does so before sending the message, because a "Try again" that met a raised
        // flag would return without doing anything.
        generatingSnpPdf_ = false;
        changed();
        ReportMessage failed = ReportMessage::forSeconds(
            "Could not download the SNP data for the " + setup_.panelWord + " PDF.", 8);
        failed.actionLabel = "Try again";
        failed.action = retrySnpPdf;
        message(std::move(failed));
        co_return;
      }
    }
    // The mapping must be loaded before the rows are filled from it. A load that fails leaves the
    // mapping empty and does not stop the export.
    if (setup_.fillsCategories) {
      auto mapping = data_.loadGeneCategoryMapping();
      co_await mapping;
      snp_pdf::fillMissingCategories(baseRows, data_.results().geneCategories);
    }
    // The rows are converted after the fill, so that the conversion sees the added categories.
    std::vector<json::Json> rows;
    rows.reserve(baseRows.size());
    for (const auto& row : baseRows)
      rows.push_back(snp_pdf::exportRowOf(row));
    auto building =
        generateSnpReportPdf(setup_.kit, custID_, *nickname, std::chrono::system_clock::now(),
                             setup_.panelKey, std::move(rows));
    std::string bytes = co_await building;
    // The page is a managed widget, so GTK ties its lifetime to the container it is put in. The
    // file name is built once in the capture and handed out by the callable.
    auto* page = Gtk::make_managed<PdfPreviewPage>(
        setup_.panelWord + " PDF Preview", std::move(bytes),
        [name = "Orvanta_" + setup_.panelWord + "_Gene_SNP_Tables.pdf"] { return name; },
        setup_.delivery);
    auto previewing = showPdfPreview(screen, *page);
    co_await previewing;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.print(std::string("Error generating SNP PDF: ") + e.what());
    message(ReportMessage::forSeconds("Error generating PDF", 4));
  }
  // Reached after a closed preview and after a reported error alike, so the export can be started
  // again.
  generatingSnpPdf_ = false;
  changed();
}

// Follows the same course as the SNP export under its own flag, so one kind does not block the
// other. The key is checked before the prompt, which spares the user a question when there is
// nothing to export.
async::Task<void> TraitPdfExports::generateHolisticSummaryPdf(Gtk::Widget& screen) {
  if (generatingHolisticPdf_)
    co_return;
  const auto key = data_.results().keys.holisticSummary;
  if (!key || text::trim(*key).empty()) {
    message(ReportMessage::forSeconds("Holistic summary is not available for this report", 4));
    co_return;
  }
  auto asking = askNickname(screen, NicknamePrompt{});
  const std::optional<std::string> nickname = co_await asking;
  if (!nickname)
    co_return;
  generatingHolisticPdf_ = true;
  changed();
  try {
    auto downloading = backend_.getResponse(*key);
    const http::Response response = co_await downloading;
    // Thrown so that a bad status ends in the handler below, with the same message and flag reset
    // as other failures.
    if (response.status != 200)
      throw std::runtime_error("Failed to download holistic summary: HTTP " +
                               std::to_string(response.status) + " - " + response.reasonPhrase);
    // A breakdown already loaded for the screen is reused. Errors from fetching it, cancellation
    // aside, do not stop the export.
    if (data_.results().categoryBreakdown.empty()) {
      try {
        auto breakdown = data_.fetchCategoryBreakdown();
        co_await breakdown;
      } catch (const std::exception&) {
        async::rethrowIfCancelled();
      }
    }
    auto mapping = data_.loadGeneCategoryMapping();
    co_await mapping;
    // Taken after both loads; grouping needs the gene categories and the entries need the
    // breakdown texts.
    const TraitReportResults& results = data_.results();
    const holistic_export::DisplayCase display = [](const std::string& name) {
      return trait_parsing::toDisplayCase(name);
    };
    const auto groups = holistic_export::groupRows(results.geneRows, results.geneCategories);
    HolisticSummaryInput input;
    input.custID = custID_;
    input.markdown = response.body;
    input.categories = holistic_export::buildEntries(groups, results.categoryBreakdown, display);
    // Built from the entries just stored in the input, so this has to follow the line that fills
    // them.
    input.overview =
        holistic_export::buildOverview(input.categories, results.categoryBreakdown, display);
    input.nickname = *nickname;
    input.generatedAt = std::chrono::system_clock::now();
    input.panelKey = setup_.panelKey;
    input.title = "Orvanta " + setup_.panelWord + " Panel Category Breakdown";
    // The qualifier is needed because the member function of the same name hides the free one.
    auto building = ov::generateHolisticSummaryPdf(setup_.kit, std::move(input));
    std::string bytes = co_await building;
    auto* page = Gtk::make_managed<PdfPreviewPage>(
        "Category Breakdown PDF Preview", std::move(bytes),
        [name = "Orvanta_" + setup_.panelWord + "_Holistic_Summary.pdf"] { return name; },
        setup_.delivery);
    auto previewing = showPdfPreview(screen, *page);
    co_await previewing;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.print(std::string("Error generating holistic summary PDF: ") + e.what());
    message(ReportMessage::forSeconds("Error generating holistic summary PDF", 4));
  }
  generatingHolisticPdf_ = false;
  changed();
}

}  // namespace ov
