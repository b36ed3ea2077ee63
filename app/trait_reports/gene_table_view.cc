/*
 * Draws the gene rows of a report's results in one of two layouts and takes the sort order from
 * those results. refresh() decides what is visible and hands over to refreshTable() or
 * refreshAccordion(), which fill their widgets from data_.results(). A sort chosen in either
 * layout goes to data_.sortBy(), so both layouts show the same column and direction. updating_ is
 * set while a refresh fills the sort controls, so that signals raised then are not taken for a
 * user's choice.
 */
#include "app/trait_reports/gene_table_view.h"

#include <gtkmm/grid.h>

#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/sort_key.h"

namespace ov {

// Keeps a reference to data, which must outlive this widget. The table is not built here:
// refreshTable() makes it once there are rows to show and the accordion is off.
GeneTableView::GeneTableView(TraitReportData& data, OnDetails onDetails)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), data_(data), onDetails_(std::move(onDetails)) {
  set_name("gene-table");
  empty_.set_text("No gene data available");
  ui::setWidgetCss(empty_, "font-style: italic;");
  pack_start(empty_, false, false);
  sortRow_.set_halign(Gtk::ALIGN_CENTER);
  sortRow_.pack_start(sortLabel_, false, false);
  sortColumn_.set_name("gene-sort-column");
  sortColumn_.get_accessible()->set_name("Sort by");
  sortRow_.pack_start(sortColumn_, false, false);
  direction_.set_name("gene-sort-direction");
  ui::addClasses(direction_, {"ov-icon-button"});
  sortRow_.pack_start(direction_, false, false);
  accordionBox_.pack_start(sortRow_, false, false);
  accordionBox_.pack_start(entries_, false, false);
  pack_start(accordionBox_, false, false);

  sortColumn_.signal_changed().connect([this] {
    // Clearing and refilling the combo box also changes its active row; a row number below 0 means
    // that no column is chosen.
    if (updating_ || sortColumn_.get_active_row_number() < 0)
      return;
    data_.sortBy(sortColumn_.get_active_row_number(), data_.results().sortAscending);
  });
  direction_.signal_clicked().connect([this] {
    const auto& results = data_.results();
    // With no sort column yet, the button sorts by column 0 in the reverse of the stored
    // direction.
    data_.sortBy(results.sortColumnIndex.value_or(0), !results.sortAscending);
  });
  // refresh() must come after show_all(), which would otherwise make the parts it hides visible
  // again.
  show_all();
  refresh();
}

void GeneTableView::setAccordion(bool accordion) {
  if (accordion_ == accordion)
    return;
  accordion_ = accordion;
  refresh();
}

void GeneTableView::refresh() {
  const bool none = data_.results().geneRows.empty();
  empty_.set_visible(none);
  accordionBox_.set_visible(!none && accordion_);
  // The table is hidden, not destroyed, while the accordion or the empty text shows, so it can be
  // reused later.
  if (table_ != nullptr)
    table_->set_visible(!none && !accordion_);
  if (none)
    return;
  if (accordion_)
    refreshAccordion();
  else
    refreshTable();
}

void GeneTableView::refreshTable() {
  const TraitReportResults& results = data_.results();
  // The columns are fixed when the table is made, so a change of titles needs a new table;
  // otherwise just the rows are replaced.
  if (table_ == nullptr || tableColumns_ != results.tableColumns) {
    if (table_ != nullptr)
      ui::discardChild(*this, *table_);
    std::vector<ui::TableColumn> columns;
    for (const std::string& title : results.tableColumns)
      columns.push_back({.title = title, .xalign = 0.0f, .fitContent = true});
    table_ = Gtk::make_managed<ui::SortableTable>(std::move(columns));
    table_->set_name("gene-data-table");
    table_->set_size_request(-1, 360);
    table_->signal_sorted().connect([this](ui::TableSort sort) {
      if (!updating_)
        data_.sortBy(sort.column, sort.ascending);
    });
    table_->signal_row_activated().connect([this](int id) {
      // The id is the row's index in geneRows, as given to setRows() below. It is looked up in the
      // current rows, hence the range check before indexing.
      const auto& rows = data_.results().geneRows;
      if (id >= 0 && static_cast<std::size_t>(id) < rows.size() && onDetails_)
        onDetails_(rows[static_cast<std::size_t>(id)]);
    });
    tableColumns_ = results.tableColumns;
    pack_start(*table_, true, true);
    table_->show_all();
  }
  const auto& rows = results.geneRows;
  // Each cell sorts by its rank in the column's own order, so the table's header sorting keeps
  // the report's rules (absent values last, activities as numbers).
  std::vector<std::vector<std::size_t>> ranks;
  for (const std::string& title : results.tableColumns) {
    std::vector<std::size_t> rank(rows.size());
    const std::vector<std::size_t> order = ascendingOrder(rows, title, kColumnDisplayNames);
    // Inverts the order: with order {2, 0, 1}, row 2 gets rank 0, row 0 rank 1 and row 1 rank 2.
    for (std::size_t position = 0; position < order.size(); ++position)
      rank[order[position]] = position;
    ranks.push_back(std::move(rank));
  }
  std::vector<std::vector<ui::TableCell>> cells;
  std::vector<int> ids;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<ui::TableCell> row;
    for (std::size_t c = 0; c < results.tableColumns.size(); ++c) {
      const std::string& title = results.tableColumns[c];
      const std::string text =
          title == "Explanation" ? "⊕ View details" : cellText(rows[r], title, kColumnDisplayNames);
      row.push_back({text, ui::numberSortKey(static_cast<double>(ranks[c][r]))});
    }
    cells.push_back(std::move(row));
    ids.push_back(static_cast<int>(r));
  }
  // Any sort signal raised while rows and sort are set is ignored; without this it would call
  // data_.sortBy() from inside a refresh.
  updating_ = true;
  table_->setRows(cells, ids);
  if (results.sortColumnIndex)
    table_->setSort({*results.sortColumnIndex, results.sortAscending});
  updating_ = false;
}

void GeneTableView::refreshAccordion() {
  const TraitReportResults& results = data_.results();
  updating_ = true;
  sortColumn_.remove_all();
  for (const std::string& title : results.tableColumns)
    sortColumn_.append(title);
  // Without a sort column the combo box is left with no choice after remove_all().
  if (results.sortColumnIndex)
    sortColumn_.set_active(*results.sortColumnIndex);
  updating_ = false;
  // A button holds a single child, so the old icon has to go before the new one is added.
  for (Gtk::Widget* child : direction_.get_children())
    ui::discardChild(direction_, *child);
  const bool ascending = results.sortAscending;
  direction_.add(*Gtk::make_managed<ui::Icon>(ascending ? "arrow_upward" : "arrow_downward", 20,
                                              ui::palette::kTeal));
  direction_.set_tooltip_text(ascending ? "Ascending" : "Descending");
  direction_.get_accessible()->set_name(ascending ? "Sort ascending" : "Sort descending");
  direction_.show_all();

  entries_.clear();
  for (const json::Json& row : results.geneRows) {
    // The row is captured by value, so the entry's body can be built without relying on geneRows
    // staying unchanged.
    entries_.addEntry(accordionTitle(row), [row] {
      auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
      for (const auto& [name, value] : accordionLines(row, kColumnDisplayNames)) {
        auto* title = Gtk::make_managed<Gtk::Label>(name + ":");
        title->set_xalign(0);
        ui::setWidgetCss(*title, "font-weight: bold;");
        auto* text = Gtk::make_managed<Gtk::Label>(value);
        text->set_xalign(0);
        text->set_line_wrap(true);
        text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        text->set_selectable(true);
        body->pack_start(*title, false, false);
        body->pack_start(*text, false, false);
      }
      body->show_all();
      return body;
    });
  }
  entries_.show_all();
}

}  // namespace ov
