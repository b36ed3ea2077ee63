#include "ui/sortable_table.h"

#include <gtkmm/settings.h>

#include <algorithm>
#include <unordered_map>

#include "ui/css.h"
#include "ui/rank_order.h"
#include "ui/row_order_model.h"
#include "ui/sort_key.h"

namespace ov::ui {

SortableTable::SortableTable(std::vector<TableColumn> columns)
    : columns_(std::move(columns)),
      // Each column's texts, then each column's fills.
      model_(std::make_unique<RowOrderModel>(2 * static_cast<int>(columns_.size()))),
      keys_(columns_.size()),
      ranks_(columns_.size()) {
  painters_.reserve(columns_.size());
  gtk_tree_view_set_model(view_.gobj(), model_->gobj());
  addClasses(view_, {"ov-table"});
  set_name("sortable-table");
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    auto* renderer = Gtk::manage(new TableTextRenderer(layouts_));
    renderer->property_xalign() = columns_[c].xalign;
    painters_.push_back({this, static_cast<int>(c), renderer});
    auto* column = Gtk::manage(new Gtk::TreeViewColumn(columns_[c].title, *renderer));
    column->add_attribute(*renderer, "text", static_cast<int>(c));
    gtk_tree_view_column_set_cell_data_func(column->gobj(), GTK_CELL_RENDERER(renderer->gobj()),
                                            &SortableTable::paintCell, &painters_[c], nullptr);
    // Fixed sizing keeps layout cost independent of the number of rows.
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_expand(true);
    column->set_alignment(columns_[c].xalign);
    column->set_clickable(columns_[c].sortable);
    if (columns_[c].sortable)
      column->signal_clicked().connect([this, c] { onHeaderClicked(static_cast<int>(c)); });
    view_.append_column(*column);
  }
  view_.signal_style_updated().connect([this] { fitColumns(); });
  view_.set_fixed_height_mode(true);
  view_.set_headers_clickable(true);
  // Only the titles that sort take clicks (setting the headers clickable made them all).
  for (std::size_t c = 0; c < columns_.size(); ++c)
    view_.get_column(static_cast<int>(c))->set_clickable(columns_[c].sortable);
  view_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        if (path.size() == 1 && path[0] >= 0 && static_cast<std::size_t>(path[0]) < rowCount())
          rowActivated_.emit(model_->id(static_cast<std::size_t>(path[0])));
      });
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_ALWAYS);
  set_overlay_scrolling(false);
  add(view_);
}

SortableTable::~SortableTable() = default;

void SortableTable::setRows(const std::vector<std::vector<TableCell>>& rows,
                            const std::vector<int>& ids) {
  // Detached while replaced: the model announces no single rows.
  gtk_tree_view_set_model(view_.gobj(), nullptr);
  const std::size_t columnCount = columns_.size();
  std::vector<std::vector<std::string>> texts(rows.size());
  for (auto& keys : keys_) {
    keys.clear();
    keys.reserve(rows.size());
  }
  for (auto& ranks : ranks_)
    ranks.clear();
  ids_.resize(rows.size());
  given_.resize(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    texts[r].reserve(2 * columnCount);
    for (std::size_t c = 0; c < columnCount; ++c) {
      const TableCell* cell = c < rows[r].size() ? &rows[r][c] : nullptr;
      texts[r].push_back(cell ? cell->text : std::string());
      if (!cell)
        keys_[c].emplace_back(std::string());
      else
        keys_[c].push_back(cell->sortKey);
    }
    for (std::size_t c = 0; c < columnCount; ++c) {
      const TableCell* cell = c < rows[r].size() ? &rows[r][c] : nullptr;
      texts[r].push_back(cell && cell->fill ? *cell->fill : std::string());
    }
    ids_[r] = r < ids.size() ? ids[r] : static_cast<int>(r);
    given_[r] = static_cast<int>(r);
  }
  model_->setRows(std::move(texts), ids_);
  applySort();
  gtk_tree_view_set_model(view_.gobj(), model_->gobj());
  fitColumns();
}

bool SortableTable::reorderRows(const std::vector<int>& ids) {
  if (ids.size() != ids_.size())
    return false;
  std::unordered_map<int, int> rowOf;
  rowOf.reserve(ids_.size());
  for (std::size_t r = 0; r < ids_.size(); ++r) {
    if (!rowOf.emplace(ids_[r], static_cast<int>(r)).second)
      return false;
  }
  std::vector<int> given;
  given.reserve(ids.size());
  for (const int id : ids) {
    const auto found = rowOf.find(id);
    if (found == rowOf.end() || found->second < 0)
      return false;
    given.push_back(found->second);
    found->second = -1;  // each row once
  }
  given_ = std::move(given);
  if (sort_)
    applySort();
  else
    model_->reorder(given_);
  return true;
}

const std::vector<std::optional<std::string>>& SortableTable::keysOf(int column) {
  std::vector<std::optional<std::string>>& keys = keys_[static_cast<std::size_t>(column)];
  for (std::size_t r = 0; r < keys.size(); ++r) {
    if (!keys[r])
      keys[r] = textSortKey(model_->rowText(r, column));
  }
  return keys;
}

const std::vector<int>& SortableTable::ranksOf(int column) {
  std::vector<int>& ranks = ranks_[static_cast<std::size_t>(column)];
  if (ranks.size() != model_->size())
    ranks = denseRanks(keysOf(column));
  return ranks;
}

void SortableTable::fitColumns() {
  Glib::RefPtr<Pango::Layout> layout;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].fitContent)
      continue;
    if (!layout)
      layout = view_.create_pango_layout("");
    int widest = 0;
    for (std::size_t row = 0; row < model_->size(); ++row) {
      layout->set_text(model_->text(row, static_cast<int>(c)));
      int width = 0, height = 0;
      layout->get_pixel_size(width, height);
      widest = std::max(widest, width);
    }
    Gtk::TreeViewColumn* column = view_.get_column(static_cast<int>(c));
    auto* renderer = column->get_first_cell();
    int xpad = 0, ypad = 0;
    renderer->get_padding(xpad, ypad);
    column->set_min_width(widest + 2 * xpad);
  }
}

void SortableTable::paintCell(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*,
                              GtkTreeIter* iter, gpointer painter) {
  CellPainter& self = *static_cast<CellPainter*>(painter);
  SortableTable& table = *self.table;
  std::size_t position = 0;
  if (!table.model_->positionOf(iter, position)) {
    static const std::string none;
    self.renderer->setCell(none, none);
    return;
  }
  self.renderer->setCell(
      table.model_->text(position, self.column),
      table.model_->text(position, static_cast<int>(table.columns_.size()) + self.column));
}

std::size_t SortableTable::rowCount() const {
  return model_->size();
}

TableSort SortableTable::nextSort(std::optional<TableSort> current, int clickedColumn) {
  if (current && current->column == clickedColumn)
    return {clickedColumn, !current->ascending};
  return {clickedColumn, true};
}

void SortableTable::setSort(TableSort sort) {
  if (sort.column < 0 || sort.column >= static_cast<int>(columns_.size()))
    return;
  sort_ = sort;
  applySort();
}

void SortableTable::showSortArrow() {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Gtk::TreeViewColumn* column = view_.get_column(static_cast<int>(c));
    const bool current = sort_ && sort_->column == static_cast<int>(c);
    column->set_sort_indicator(current);
    if (current) {
      // GTK draws its ascending order as a downward arrow unless the alternative arrows are set;
      // ours points up while ascending.
      const bool gtkAscending =
          sort_->ascending ==
          view_.get_settings()->property_gtk_alternative_sort_arrows().get_value();
      column->set_sort_order(gtkAscending ? Gtk::SORT_ASCENDING : Gtk::SORT_DESCENDING);
    }
  }
}

void SortableTable::applySort() {
  showSortArrow();
  const std::size_t count = model_->size();
  if (!sort_ || count < 2)
    return;
  // Stable over the order the rows were given, whatever order they are shown in now.
  const std::vector<int> order = orderByRank(ranksOf(sort_->column), given_, sort_->ascending);
  model_->reorder(order);
}

void SortableTable::onHeaderClicked(int column) {
  const TableSort next = nextSort(sort_, column);
  setSort(next);
  sorted_.emit(next);
}

std::string SortableTable::shownText(std::size_t row, int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  return model_->text(row, column);
}

std::string SortableTable::shownFill(std::size_t row, int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  return model_->text(row, static_cast<int>(columns_.size()) + column);
}

int SortableTable::shownId(std::size_t row) const {
  return model_->id(row);
}

}  // namespace ov::ui
