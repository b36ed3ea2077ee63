#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <optional>
#include <string>
#include <vector>

#include "app/trait_reports/trait_report_backend.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/expander_list.h"
#include "ui/loading_indicator.h"

namespace ov {

// The SNP base table of a completed trait report: every variant the genome carries, as an
// accordion (first) or a sortable table. Downloads the table itself.
class SnpReportScreen : public Gtk::Box {
 public:
  SnpReportScreen(std::string title, std::string baseTableKey, TraitReportBackend& backend);
  ~SnpReportScreen() override;

  bool isLoading() const { return isLoading_; }
  bool accordionView() const { return accordionView_; }
  const std::vector<json::Json>& rows() const { return rows_; }
  std::optional<int> sortColumnIndex() const { return sortColumnIndex_; }
  bool sortAscending() const { return sortAscending_; }
  // The headings of the table view, in column order.
  std::vector<Gtk::Button*> headings() const { return headings_; }

  // A sort as the table's heading asks for it.
  void sortBy(int column, bool ascending);

 protected:
  void on_map() override;

 private:
  async::Task<void> fetchReportData();
  void toggleView();
  void render();
  void renderTable();
  void renderAccordion();
  void showMessage(const std::string& text);

  std::string title_;
  std::string baseTableKey_;
  TraitReportBackend& backend_;
  std::vector<json::Json> rows_;
  bool isLoading_ = true;
  bool accordionView_ = true;
  std::optional<int> sortColumnIndex_;
  bool sortAscending_ = true;
  bool started_ = false;
  bool updating_ = false;
  std::vector<Gtk::Button*> headings_;

  ui::AppBar appBar_;
  Gtk::Stack body_;
  ui::LoadingIndicator loading_{ui::LoadingIndicator::Motion::still};
  Gtk::ScrolledWindow scroll_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 12};
  async::TaskScope scope_{"SnpReport"};
};

}  // namespace ov
