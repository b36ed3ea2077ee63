/*
 * Takes one PDF export from the name prompt to the closed preview. The answered name and the rows
 * from pdfRows() go into the document builder, and the finished bytes go to a preview page that
 * saves through the delivery. The generating flag and the nickname are set together and reset
 * together, with changed() called after both steps so that a listener can redraw.
 */
#include "app/pinnacor/pinnacor_pdf_export.h"

#include <chrono>

#include "app/trait_reports/pdf/snp_report_pdf.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

PinnacorPdfExport::PinnacorPdfExport(TraitPdfKit kit, PdfDelivery delivery, std::string custID,
                                     const PinnacorReportData& data)
    : kit_(std::move(kit)),
      delivery_(std::move(delivery)),
      custID_(std::move(custID)),
      data_(data) {}

NicknamePrompt PinnacorPdfExport::prompt() {
  NicknamePrompt prompt;
  prompt.title = "Personalize Your PDF";
  prompt.message.clear();
  prompt.label = "Enter your name (optional)";
  prompt.hint = "e.g., Jane Smith";
  prompt.confirm = "Generate PDF";
  prompt.blankName = "Pinnacor Report";
  return prompt;
}

async::Task<void> PinnacorPdfExport::generatePdfReport(Gtk::Widget& screen) {
  if (generating_)
    co_return;
  auto asking = askNickname(screen, prompt());
  const std::optional<std::string> name = co_await asking;
  // A missing answer or one of whitespace alone ends the run before any state changes, so there is
  // nothing to reset or announce.
  if (!name || text::trim(*name).empty())
    co_return;
  generating_ = true;
  nickname_ = std::string(text::trim(*name));
  changed();
  try {
    auto building = generateSnpReportPdf(kit_, custID_, nickname_, std::chrono::system_clock::now(),
                                         "pinnacor", data_.pdfRows());
    std::string bytes = co_await building;
    auto* page = Gtk::make_managed<PdfPreviewPage>(
        "Pinnacor PDF Preview", std::move(bytes),
        [] {
          // The milliseconds are read when this callback runs, not when the document was built.
          const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
          return "Orvanta_Pinnacor_" + std::to_string(ms) + ".pdf";
        },
        delivery_, SaveTexts{"PDF saved to: ", "Error saving PDF: "});
    auto previewing = showPdfPreview(screen, *page);
    co_await previewing;
  } catch (const std::exception& e) {
    // A cancelled run is not a failure to show, so it leaves here before the message is made.
    async::rethrowIfCancelled();
    const std::string text = std::string("Error generating PDF: ") + e.what();
    log::debugPrint(text);
    if (onMessage)
      onMessage(ReportMessage::forSeconds(text, 4));
  }
  generating_ = false;
  nickname_.reset();
  changed();
}

}  // namespace ov
