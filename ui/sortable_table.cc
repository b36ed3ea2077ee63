#include "ui/sortable_table.h"

#include <cstring>

#include "ui/css.h"
#include "ui/sort_key.h"

namespace ov::ui {

struct SortableTable::Model : Gtk::TreeModelColumnRecord {
  std::vector<Gtk::TreeModelColumn<Glib::ustring>> texts;
  Gtk::TreeModelColumn<int> index;  // into keys, which sort without copying values out
  Gtk::TreeModelColumn<int> id;
  std::vector<std::vector<std::string>> keys;  // [column][index]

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
  const int indexColumn = model_->index.index();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::vector<std::string>* keys = &model_->keys[c];
    store_->set_sort_func(
        static_cast<int>(c),
        [keys, indexColumn](const Gtk::TreeModel::iterator& a, const Gtk::TreeModel::iterator& b) {
          int ia = 0, ib = 0;
          GtkTreeModel* model = const_cast<GtkTreeModel*>(a->get_model_gobject());
          gtk_tree_model_get(model, const_cast<GtkTreeIter*>(a->gobj()), indexColumn, &ia, -1);
          gtk_tree_model_get(model, const_cast<GtkTreeIter*>(b->gobj()), indexColumn, &ib, -1);
          const int order = (*keys)[ia].compare((*keys)[ib]);
          // Equal keys keep the order rows were given in.
          return order != 0 ? order : ia - ib;
        });
  }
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
  store_->set_sort_column(GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID, Gtk::SORT_ASCENDING);
  store_->clear();
  for (auto& keys : model_->keys) {
    keys.clear();
    keys.reserve(rows.size());
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto row = *store_->append();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const TableCell* cell = c < rows[r].size() ? &rows[r][c] : nullptr;
      row[model_->texts[c]] = cell ? cell->text : std::string();
      model_->keys[c].push_back(cell ? cell->sortKey.value_or(textSortKey(cell->text))
                                     : std::string());
    }
    row[model_->index] = static_cast<int>(r);
    row[model_->id] = r < ids.size() ? ids[r] : static_cast<int>(r);
  }
  applySort();
  view_.set_model(store_);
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
    if (current)
      column->set_sort_order(sort_->ascending ? Gtk::SORT_ASCENDING : Gtk::SORT_DESCENDING);
  }
  if (sort_) {
    store_->set_sort_column(sort_->column,
                            sort_->ascending ? Gtk::SORT_ASCENDING : Gtk::SORT_DESCENDING);
  }
}

void SortableTable::onHeaderClicked(int column) {
  const TableSort next = nextSort(sort_, column);
  setSort(next);
  sorted_.emit(next);
}

std::string SortableTable::shownText(std::size_t row, int column) const {
  auto children = store_->children();
  if (row >= children.size() || column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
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
