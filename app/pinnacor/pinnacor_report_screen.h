#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <memory>
#include <string>

#include "app/pinnacor/pinnacor_pdf_export.h"
#include "app/pinnacor/pinnacor_report_data.h"
#include "app/trait_reports/report_request_card.h"
#include "app/trait_reports/report_request_controller.h"
#include "app/trait_reports/trait_report_screen.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/expander_list.h"
#include "ui/loading_indicator.h"
#include "ui/sortable_table.h"

namespace ov {

// The Pinnacor panel of one genome: the request card while no report is at hand, then the PDF
// button and the SNP traits as an accordion (first) or a sortable table; each row opens its
// details.
class PinnacorReportScreen : public Gtk::Box {
 public:
  PinnacorReportScreen(std::string custID, std::string accountType, TraitReportContext context);
  ~PinnacorReportScreen() override;

  ReportRequestController& controller() { return *controller_; }
  PinnacorReportData& data() { return *data_; }
  // None when the screen was given no PDF kit.
  PinnacorPdfExport* pdfExport() { return export_.get(); }
  bool accordionView() const { return accordionView_; }
  void setAccordionView(bool accordion);
  ui::SortableTable& table() { return *table_; }
  ui::ExpanderList& accordion() { return accordion_; }
  Gtk::Button& pdfButton() { return pdfButton_; }

  void showDetails(const json::Json& row);

 protected:
  void on_map() override;

 private:
  void render();
  void renderAppBar();
  void renderPdfButton();
  void renderRows();
  void fillTable();
  void fillAccordion();

  std::string custID_;
  TraitReportContext context_;
  std::unique_ptr<PinnacorReportData> data_;
  std::unique_ptr<ReportRequestController> controller_;
  std::unique_ptr<PinnacorPdfExport> export_;
  bool started_ = false;
  bool accordionView_ = true;
  bool tableStale_ = true;
  bool accordionStale_ = true;
  int appBarState_ = -1;

  ui::AppBar appBar_{"Pinnacor Report"};
  Gtk::Stack body_;
  ui::LoadingIndicator loading_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 12};
  ReportRequestCard requestCard_;
  Gtk::Button pdfButton_;
  Gtk::Box pdfButtonContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Spinner pdfSpinner_;
  Gtk::Label pdfLabel_;
  Gtk::Box rowsBox_{Gtk::ORIENTATION_VERTICAL};
  ui::SortableTable* table_ = nullptr;
  ui::ExpanderList accordion_;
  async::TaskScope scope_{"PinnacorReportScreen"};
};

}  // namespace ov
