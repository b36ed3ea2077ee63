#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <string>

#include "app/pgx_wizard/pgx_results_table_model.h"
#include "app/pgx_wizard/widgets/pgx_result_frame.h"
#include "ui/expander_list.h"
#include "ui/sortable_table.h"

namespace ov {

// The records of a wizard path: a filter, data-source chips, a count line and either a sortable
// table (its columns chosen by the path) or expandable cards, with each record's source link.
class PgxResultsTable : public Gtk::Box {
 public:
  PgxResultsTable(std::function<void(const std::string&)> onFilterChanged,
                  std::function<void(const std::string& url)> openUrl);

  // Called at each redraw of the screen; a different list object starts a fresh sort.
  void update(std::shared_ptr<const PgxRecordList> records, const PgxWizardState& state,
              bool showCards, const std::string& filterText);

  PgxResultsTableModel& model() { return model_; }
  ui::SortableTable& table() { return *table_; }
  ui::ExpanderList& cards() { return cards_; }
  bool showsCards() const { return showCards_; }

 private:
  void rebuildTable();
  void renderRows();
  // Gives the table's rows in the model's new order; false when they must be built again.
  bool reorderRows();
  void renderChips();
  Gtk::Widget& cardHead(const PgxRecord& record);
  Gtk::Widget* cardBody(const PgxRecord& record);
  void openRecordLink(const PgxRecord& record);

  std::function<void(const std::string&)> onFilterChanged_;
  std::function<void(const std::string&)> openUrl_;
  PgxResultsTableModel model_;
  std::string filterText_;
  bool showCards_ = false;
  PgxResultFrame frame_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Box count_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Stack body_;
  Gtk::Box tableSlot_{Gtk::ORIENTATION_VERTICAL};
  ui::SortableTable* table_ = nullptr;
  ui::ExpanderList cards_;
  PgxRecordList shown_;  // the table's rows by id
};

}  // namespace ov
