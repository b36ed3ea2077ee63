#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/togglebutton.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/hormone/hormone_report_data.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/services/active_reports.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/report_request_card.h"
#include "app/trait_reports/report_request_controller.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/loading_indicator.h"

namespace ov {

namespace async {
class Clock;
}
namespace settings {
class InstallationSettings;
}

// What the hormone report screen needs from whoever opens it.
struct HormoneReportContext {
  TraitReportBackend& backend;
  ActiveReports& activeReports;
  const settings::InstallationSettings& settings;
  const async::Clock& clock;
  // Opens a web address of a summary text in the browser; may be empty.
  std::function<async::Task<void>(Gtk::Widget& context, std::string url)> openUrl;
  // Where the PDF is written and how it is opened.
  PdfDelivery delivery;
  // The PDF's fonts and footer site.
  ReportPdfContext pdf;
};

// The hormone panel of one genome: the request panel until the report is there, then the SNP
// report and PDF actions and the Summary, Pathways and Gene Table tabs (all three kept built).
class HormoneReportScreen : public Gtk::Box {
 public:
  static constexpr const char* kPdfFileName = "Orvanta_hormone_panel.pdf";

  // `userEmail` decides whether the beta views show; none hides them.
  HormoneReportScreen(std::string custID, std::string accountType,
                      std::optional<std::string> userEmail, HormoneReportContext context);
  ~HormoneReportScreen() override;

  ReportRequestController& controller() { return *controller_; }
  HormoneReportData& data() { return *data_; }
  bool loading() const;
  bool betaViews() const { return beta_; }
  int selectedTab() const { return selectedTab_; }
  void selectTab(int tab);
  bool showsTable() const { return showTable_; }
  void setShowTable(bool table);
  bool generatingPdf() const { return generatingPdf_; }
  Gtk::Button& snpReportButton() { return snpButton_; }
  Gtk::Button& pdfButton() { return pdfButton_; }

  void openGeneDetails(const json::Json& row);
  void openSnpReport();
  // Ignored while a PDF is being built.
  void downloadPdf();

 protected:
  void on_map() override;

 private:
  async::Task<void> savePdf();
  void render();
  void renderAppBar();
  void renderSummary();
  void renderPathways();
  void renderGeneTable();
  Gtk::Widget& compactAction(const std::string& icon, Gtk::Button& button);

  std::string custID_;
  std::string accountType_;
  std::optional<std::string> userEmail_;
  HormoneReportContext context_;
  bool beta_ = false;
  std::unique_ptr<HormoneReportData> data_;
  std::unique_ptr<ReportRequestController> controller_;
  bool started_ = false;
  bool completedShown_ = false;
  int selectedTab_ = 0;
  bool showTable_ = false;
  bool generatingPdf_ = false;
  int appBarState_ = -1;
  // What each tab was last built from, so a tab is rebuilt only when its data changed.
  std::size_t summaryStamp_ = 0;
  std::size_t pathwaysStamp_ = 0;
  std::size_t geneStamp_ = std::size_t(-1);

  ui::AppBar appBar_{"Hormone Panel"};
  Gtk::Stack body_;
  ui::LoadingIndicator loadingPicture_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow requestScroll_;
  ReportRequestCard requestCard_;
  Gtk::Box completed_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button snpButton_;
  Gtk::Button pdfButton_;
  Gtk::Label pdfLabel_;
  std::array<Gtk::ToggleButton, 3> tabButtons_;
  bool updatingTabs_ = false;
  Gtk::Stack tabs_;
  Gtk::ScrolledWindow summaryScroll_;
  Gtk::Box summary_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow pathwaysScroll_;
  ui::BoundedWidth pathwaysBound_{1.0, 760};
  Gtk::Box pathways_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box geneTab_{Gtk::ORIENTATION_VERTICAL};
  async::TaskScope scope_{"HormoneReportScreen"};
};

}  // namespace ov
