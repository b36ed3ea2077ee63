/*
 * Declares the report screen, a box whose stack shows one of three pages according to loading_,
 * error_ and the loaded rows. The accessors expose that state, while setTableView and
 * fetchReportData change it and redraw.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>
#include <vector>

#include "app/hormone/hormone_snp.h"
#include "app/trait_reports/trait_report_backend.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/loading_indicator.h"

namespace ov {

// The hormone SNP report of one genome: every SNP of its SNP rows as cards (grouped, filtered,
// searched) or as one sortable table.
class HormoneOriginalReportScreen : public Gtk::Box {
 public:
  HormoneOriginalReportScreen(std::string baseTableS3Key, TraitReportBackend& backend);
  ~HormoneOriginalReportScreen() override;

  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::vector<HormoneSnp>& snps() const { return snps_; }
  bool tableView() const { return tableView_; }
  void setTableView(bool table);

  async::Task<void> fetchReportData();

 protected:
  void on_map() override;

 private:
  void render();

  std::string baseTableS3Key_;
  // Held by reference, so the backend must outlive the screen.
  TraitReportBackend& backend_;
  std::vector<HormoneSnp> snps_;
  // True from the start, so the screen counts as loading even before it is first mapped.
  bool loading_ = true;
  std::optional<std::string> error_;
  bool tableView_ = false;
  bool started_ = false;
  ui::AppBar appBar_{"Hormone SNP Report"};
  Gtk::Stack body_;
  ui::LoadingIndicator loadingPicture_{ui::LoadingIndicator::Motion::still};
  Gtk::Box errorBox_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label errorText_;
  Gtk::Button tryAgain_{"Try again"};
  // The card or table view now in body_, or null when render has to build one; reset it whenever
  // the widget is discarded.
  Gtk::Widget* view_ = nullptr;
  async::TaskScope scope_{"HormoneOriginalReportScreen"};
};

}  // namespace ov
