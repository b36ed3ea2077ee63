#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/table_text_renderer.h"

namespace ov::ui {

struct TableColumn {
  std::string title;
  float xalign = 0.5f;  // of the title and the cells
  // At least as wide as its widest cell, so no text of it is cut (e.g. a column of ids).
  bool fitContent = false;
  // False: its title does not sort (a column of actions).
  bool sortable = true;
};

struct TableCell {
  std::string text;
  // How the cell sorts: by this key (see sort_key.h) when set, else by its text.
  std::optional<std::string> sortKey;
  // A fill behind the cell ("#RRGGBB"), drawn with dark text so it reads in either theme.
  std::optional<std::string> fill;
};

struct TableSort {
  int column = 0;
  bool ascending = true;
  bool operator==(const TableSort&) const = default;
};

class RowOrderModel;

// A table of text cells kept in a list model, for thousands of rows: equal-width columns, a
// header whose titles sort (the current column shows an arrow, up while ascending; clicking it
// again reverses) and scroll bars that stay visible. A sort reorders an index over the rows, so
// GTK neither compares nor moves rows itself; a column's keys are compared on its first sort only.
class SortableTable : public Gtk::ScrolledWindow {
 public:
  explicit SortableTable(std::vector<TableColumn> columns);
  ~SortableTable() override;

  // Replaces every row; each row holds one cell per column and is known by its id.
  void setRows(const std::vector<std::vector<TableCell>>& rows, const std::vector<int>& ids = {});
  // Gives the same rows anew in the order of `ids` (each row's id once), as if setRows had
  // been called with them in that order, without rebuilding them. False, and nothing changes,
  // when `ids` are not the rows' ids.
  bool reorderRows(const std::vector<int>& ids);
  std::size_t rowCount() const;

  // Sorts from code (no signal). The header shows the arrow of this column.
  void setSort(TableSort sort);
  std::optional<TableSort> sort() const { return sort_; }
  // The next sort a click on a header asks for: reverse on the current column, else ascending.
  static TableSort nextSort(std::optional<TableSort> current, int clickedColumn);

  // Cell text, fill ("" when none) and row id in the order shown.
  std::string shownText(std::size_t row, int column) const;
  std::string shownFill(std::size_t row, int column) const;
  int shownId(std::size_t row) const;

  // The user sorted by a header.
  sigc::signal<void(TableSort)>& signal_sorted() { return sorted_; }
  // A row was activated (double click, Enter); gives its id.
  sigc::signal<void(int)>& signal_row_activated() { return rowActivated_; }

  Gtk::TreeView& view() { return view_; }

 private:
  void onHeaderClicked(int column);
  void showSortArrow();
  void applySort();
  const std::vector<std::optional<std::string>>& keysOf(int column);
  const std::vector<int>& ranksOf(int column);
  void fitColumns();
  static void paintCell(GtkTreeViewColumn* column, GtkCellRenderer* cell, GtkTreeModel* model,
                        GtkTreeIter* iter, gpointer painter);

  struct CellPainter {
    SortableTable* table;
    int column;
    TableTextRenderer* renderer;
  };

  std::vector<TableColumn> columns_;
  std::vector<CellPainter> painters_;
  TableLayoutCache layouts_;
  std::unique_ptr<RowOrderModel> model_;
  // [column][row]; a text cell's key is made when its column first sorts (none until then).
  std::vector<std::vector<std::optional<std::string>>> keys_;
  // [column][row]: the rows' ranks by key, made when the column first sorts (see rank_order.h).
  std::vector<std::vector<int>> ranks_;
  std::vector<int> ids_;    // by row
  std::vector<int> given_;  // the rows in the order given
  Gtk::TreeView view_;
  std::optional<TableSort> sort_;
  sigc::signal<void(TableSort)> sorted_;
  sigc::signal<void(int)> rowActivated_;
};

}  // namespace ov::ui
