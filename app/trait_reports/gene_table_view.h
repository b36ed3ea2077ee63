#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/trait_reports/trait_report_data.h"
#include "ui/expander_list.h"
#include "ui/sortable_table.h"

namespace ov {

// The gene table of a completed trait report, as a sortable table or as an accordion with a
// "Sort by: " row; both read and sort the rows of the report's data.
class GeneTableView : public Gtk::Box {
 public:
  using OnDetails = std::function<void(const json::Json& row)>;

  GeneTableView(TraitReportData& data, OnDetails onDetails);

  void setAccordion(bool accordion);
  bool accordion() const { return accordion_; }
  // Shows the data's rows as they are now.
  void refresh();

  ui::SortableTable* table() { return table_; }
  ui::ExpanderList& entries() { return entries_; }
  Gtk::ComboBoxText& sortColumn() { return sortColumn_; }
  Gtk::Button& direction() { return direction_; }

 private:
  void refreshTable();
  void refreshAccordion();

  TraitReportData& data_;
  OnDetails onDetails_;
  bool accordion_ = false;
  bool updating_ = false;
  Gtk::Label empty_;
  ui::SortableTable* table_ = nullptr;
  std::vector<std::string> tableColumns_;
  Gtk::Box accordionBox_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box sortRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label sortLabel_{"Sort by: "};
  Gtk::ComboBoxText sortColumn_;
  Gtk::Button direction_;
  ui::ExpanderList entries_;
};

}  // namespace ov
