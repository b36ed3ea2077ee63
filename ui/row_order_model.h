#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ov::ui {

// A flat GtkTreeModel over rows of text cells, shown in an order its owner sets: sorting is one
// permutation of row indexes and one rows-reordered signal, with no comparisons inside GTK.
// Columns: one string per text column, then the row's index in the order given (int) and its
// id (int).
class RowOrderModel {
 public:
  explicit RowOrderModel(int textColumns);
  ~RowOrderModel();
  RowOrderModel(const RowOrderModel&) = delete;
  RowOrderModel& operator=(const RowOrderModel&) = delete;

  GtkTreeModel* gobj() const;

  // Replaces every row, shown in the order given. Emits no row signals: detach the model from
  // its views first. `texts` is [row][column]; a missing cell is empty.
  void setRows(std::vector<std::vector<std::string>> texts, std::vector<int> ids);
  std::size_t size() const;
  int textColumns() const;

  // Shows the rows in `order` (position → row index, a permutation) with one rows-reordered.
  void reorder(const std::vector<int>& order);
  // The row index shown at each position.
  const std::vector<int>& order() const;

  // The position an iterator of this model stands for; false when it is stale or foreign.
  bool positionOf(const GtkTreeIter* iter, std::size_t& position) const;
  const std::string& text(std::size_t position, int column) const;
  // The text of a row by its index in the order given.
  const std::string& rowText(std::size_t row, int column) const;
  int id(std::size_t position) const;

 private:
  GObject* object_;
};

}  // namespace ov::ui
