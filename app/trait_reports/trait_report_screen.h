#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <string>

#include "app/services/active_reports.h"
#include "app/trait_reports/gene_table_view.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "app/trait_reports/report_request_card.h"
#include "app/trait_reports/report_request_controller.h"
#include "app/trait_reports/trait_pdf_exports.h"
#include "app/trait_reports/trait_report_data.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/card.h"
#include "ui/loading_indicator.h"
#include "ui/markdown_view.h"
#include "ui/segmented_button.h"
#include "ui/square_button.h"
#include "ui/wrap_box.h"

namespace ov {

// What the trait report screens need from whoever opens them.
struct TraitReportContext {
  TraitReportBackend& backend;
  ActiveReports& activeReports;
  // Opens a web address from a report text in the browser; may be empty.
  std::function<async::Task<void>(Gtk::Widget& context, std::string url)> openUrl;
  // What the PDF exports are made with and where they are saved; without it the PDF tiles are
  // disabled.
  std::optional<TraitPdfKit> pdfKit;
  PdfDelivery delivery;
};

enum class TraitKind { histamine, skincare };

// The histamine or skincare trait report of one genome: the request card while the report is
// not there, then the action tiles, the holistic summary and the gene table.
class TraitReportScreen : public Gtk::Box {
 public:
  TraitReportScreen(TraitKind kind, std::string custID, std::string accountType,
                    TraitReportContext context);
  ~TraitReportScreen() override;

  ReportRequestController& controller() { return *controller_; }
  TraitReportData& data() { return *data_; }
  // None when the screen was given no PDF kit.
  TraitPdfExports* pdfExports() { return exports_.get(); }
  bool showsGeneTable() const { return showGeneTable_; }
  bool accordionView() const { return accordionView_; }

  // The side of an action tile for a window width.
  static double tileSide(double windowWidth);
  // The minimum width of a presentation segment for a window width.
  static double segmentWidth(double windowWidth);

 protected:
  void on_map() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void render();
  void renderTiles();
  void renderSection();
  void renderAppBar();
  void layoutForWidth(int width);
  void showMessage(const ReportMessage& message);
  void openHeatmaps();
  void openSnpReport();
  std::string word() const;

  TraitKind kind_;
  std::string custID_;
  std::string accountType_;
  TraitReportContext context_;
  std::unique_ptr<TraitReportData> data_;
  std::unique_ptr<ReportRequestController> controller_;
  std::unique_ptr<TraitPdfExports> exports_;
  bool started_ = false;
  bool showGeneTable_ = false;
  bool accordionView_ = false;
  int laidOutWidth_ = 0;
  std::string tilesState_;
  std::string sectionState_;

  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 12};
  ReportRequestCard requestCard_;
  ui::Card promotion_;
  ui::WrapBox tiles_{10, 10, ui::WrapAlignment::center};
  ui::SegmentedButton switch_;
  Gtk::Box section_{Gtk::ORIENTATION_VERTICAL, 8};
  ui::LoadingIndicator summaryLoading_;
  Gtk::Label noSummary_;
  GeneTableView* geneTable_ = nullptr;
  async::TaskScope scope_{"TraitReportScreen"};
};

}  // namespace ov
