#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "app/trait_reports/report_message.h"
#include "app/trait_reports/trait_report_data.h"
#include "platform/async/task.h"

namespace ov {

class TraitReportBackend;

// What the trait PDF exports of one panel print and where they go.
struct TraitPdfExportSetup {
  TraitPdfKit kit;
  PdfDelivery delivery;
  std::string panelKey;          // "histamineV2" or "skincareV2"
  std::string panelWord;         // "Histamine"
  bool fillsCategories = false;  // histamine rows take their gene's category
};

// The "Gene/SNP PDF" and "Category Breakdown PDF" exports of a trait report screen: name prompt,
// download, build, preview and save. At most one of each kind runs at a time.
class TraitPdfExports {
 public:
  TraitPdfExports(TraitPdfExportSetup setup, std::string custID, TraitReportData& data,
                  TraitReportBackend& backend);

  bool generatingSnpPdf() const { return generatingSnpPdf_; }
  bool generatingHolisticPdf() const { return generatingHolisticPdf_; }
  // A flag changed.
  std::function<void()> onChanged;
  std::function<void(const ReportMessage&)> onMessage;
  // The "Try again" of a base table that could not be downloaded.
  std::function<void()> retrySnpPdf;

  // Both run over `screen` (dialogs, pages) and return when the preview closes or they fail.
  async::Task<void> generatePdfReport(Gtk::Widget& screen);
  async::Task<void> generateHolisticSummaryPdf(Gtk::Widget& screen);

 private:
  void changed() const {
    if (onChanged)
      onChanged();
  }
  void message(ReportMessage message) const {
    if (onMessage)
      onMessage(message);
  }

  TraitPdfExportSetup setup_;
  std::string custID_;
  TraitReportData& data_;
  TraitReportBackend& backend_;
  bool generatingSnpPdf_ = false;
  bool generatingHolisticPdf_ = false;
};

}  // namespace ov
