#include "ui/sortable_table.h"

#include <algorithm>
#include <numeric>

#include "ui/css.h"
#include "ui/sort_key.h"

namespace ov::ui {

struct SortableTable::Model : Gtk::TreeModelColumnRecord {
  std::vector<Gtk::TreeModelColumn<Glib::ustring>> texts;
  Gtk::TreeModelColumn<int> index;  // the row's place in the order it was given
  Gtk::TreeModelColumn<int> id;
  std::vector<std::vector<std::string>> keys;  // [column][index]
  std::vector<int> positionOf;                 // [index] → row shown at that position

  explicit Model(std::size_t columns) : texts(columns), keys(columns) {
    for (auto& text : texts)
      add(text);
    add(index);
    add(id);
  }
};

SortableTable::SortableTable(std::vector<TableColumn> columns)
    : columns_(std::move(columns)), model_(std::make_unique<Model>(columns_.size())) {
  store_ = Gtk::ListStore::create(*model_);
  view_.set_model(store_);
  addClasses(view_, {"ov-table"});
  set_name("sortable-table");
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    auto* renderer = Gtk::manage(new Gtk::CellRendererText());
    renderer->property_xalign() = columns_[c].xalign;
    renderer->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column = Gtk::manage(new Gtk::TreeViewColumn(columns_[c].title, *renderer));
    column->add_attribute(renderer->property_text(), model_->texts[c]);
    // Fixed sizing keeps layout cost independent of the number of rows.
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_expand(true);
    column->set_alignment(columns_[c].xalign);
    column->set_clickable(true);
    column->signal_clicked().connect([this, c] { onHeaderClicked(static_cast<int>(c)); });
    view_.append_column(*column);
  }
  view_.signal_style_updated().connect([this] { fitColumns(); });
  view_.set_fixed_height_mode(true);
  view_.set_headers_clickable(true);
  view_.signal_row_activated().connect(
      [this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        if (auto it = store_->get_iter(path))
          rowActivated_.emit((*it)[model_->id]);
      });
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_ALWAYS);
  set_overlay_scrolling(false);
  add(view_);
}

SortableTable::~SortableTable() = default;

void SortableTable::setRows(const std::vector<std::vector<TableCell>>& rows,
                            const std::vector<int>& ids) {
  // Detached while filling, so the view does not follow each insertion.
  view_.unset_model();
  store_->clear();
  const int columnCount = static_cast<int>(columns_.size());
  for (auto& keys : model_->keys) {
    keys.clear();
    keys.reserve(rows.size());
  }
  std::vector<int> modelColumns(columnCount + 2);
  std::iota(modelColumns.begin(), modelColumns.end(), 0);
  std::vector<GValue> values(columnCount + 2);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < columnCount; ++c) {
      const TableCell* cell = c < static_cast<int>(rows[r].size()) ? &rows[r][c] : nullptr;
      values[c] = G_VALUE_INIT;
      g_value_init(&values[c], G_TYPE_STRING);
      g_value_set_string(&values[c], cell ? cell->text.c_str() : "");
      model_->keys[c].push_back(!cell           ? std::string()
                                : cell->sortKey ? *cell->sortKey
                                                : textSortKey(cell->text));
    }
    values[columnCount] = G_VALUE_INIT;
    g_value_init(&values[columnCount], G_TYPE_INT);
    g_value_set_int(&values[columnCount], static_cast<int>(r));
    values[columnCount + 1] = G_VALUE_INIT;
    g_value_init(&values[columnCount + 1], G_TYPE_INT);
    g_value_set_int(&values[columnCount + 1], r < ids.size() ? ids[r] : static_cast<int>(r));
    gtk_list_store_insert_with_valuesv(store_->gobj(), nullptr, -1, modelColumns.data(),
                                       values.data(), columnCount + 2);
    for (GValue& value : values)
      g_value_unset(&value);
  }
  model_->positionOf.resize(rows.size());
  std::iota(model_->positionOf.begin(), model_->positionOf.end(), 0);
  applySort();
  view_.set_model(store_);
  fitColumns();
}

void SortableTable::fitColumns() {
  Glib::RefPtr<Pango::Layout> layout;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].fitContent)
      continue;
    if (!layout)
      layout = view_.create_pango_layout("");
    int widest = 0;
    for (const auto& row : store_->children()) {
      layout->set_text(row.get_value(model_->texts[c]));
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

std::size_t SortableTable::rowCount() const {
  return store_->children().size();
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

void SortableTable::applySort() {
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
  const std::size_t count = model_->positionOf.size();
  if (!sort_ || count < 2)
    return;
  // Sorted here over the keys and applied as one reorder: the model's own sort would call back
  // into the model for each of the n log n comparisons.
  const std::vector<std::string>& keys = model_->keys[sort_->column];
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  const bool ascending = sort_->ascending;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return ascending ? keys[a] < keys[b] : keys[b] < keys[a]; });
  std::vector<int> newOrder(count);  // new position → old position
  for (std::size_t position = 0; position < count; ++position) {
    newOrder[position] = model_->positionOf[order[position]];
    model_->positionOf[order[position]] = static_cast<int>(position);
  }
  gtk_list_store_reorder(store_->gobj(), newOrder.data());
}

void SortableTable::onHeaderClicked(int column) {
  const TableSort next = nextSort(sort_, column);
  setSort(next);
  sorted_.emit(next);
}

std::string SortableTable::shownText(std::size_t row, int column) const {
  auto children = store_->children();
  if (row >= children.size() || column < 0 || column >= static_cast<int>(columns_.size())) {
    return {};
  }
  Glib::ustring text = (*children[row])[model_->texts[column]];
  return text;
}

int SortableTable::shownId(std::size_t row) const {
  auto children = store_->children();
  if (row >= children.size())
    return -1;
  return (*children[row])[model_->id];
}

}  // namespace ov::ui
