#include "ui/row_order_model.h"

#include <numeric>

namespace ov::ui {

struct Rows {
  int textColumns = 0;
  std::vector<std::vector<std::string>> texts;  // [row][column]
  std::vector<int> ids;                         // [row]
  std::vector<int> order;                       // [position] → row
  int stamp = 1;
};

namespace {

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace
}  // namespace ov::ui

extern "C" {

typedef struct {
  GObject parent;
  ov::ui::Rows* rows;
} OvRowOrderModel;

typedef struct {
  GObjectClass parent_class;
} OvRowOrderModelClass;

static void ov_row_order_model_tree_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(OvRowOrderModel, ov_row_order_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL,
                                              ov_row_order_model_tree_model_init))

static void ov_row_order_model_init(OvRowOrderModel* self) {
  self->rows = new ov::ui::Rows();
}

static void ov_row_order_model_finalize(GObject* object) {
  delete reinterpret_cast<OvRowOrderModel*>(object)->rows;
  G_OBJECT_CLASS(ov_row_order_model_parent_class)->finalize(object);
}

static void ov_row_order_model_class_init(OvRowOrderModelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ov_row_order_model_finalize;
}

}  // extern "C"

namespace ov::ui {
namespace {

Rows& rowsOf(GtkTreeModel* model) {
  return *reinterpret_cast<OvRowOrderModel*>(model)->rows;
}

// An iterator is a position; it is valid until the rows or their order change.
bool positionOf(GtkTreeModel* model, const GtkTreeIter* iter, std::size_t& position) {
  const Rows& rows = rowsOf(model);
  if (iter == nullptr || iter->stamp != rows.stamp)
    return false;
  position = static_cast<std::size_t>(GPOINTER_TO_INT(iter->user_data));
  return position < rows.order.size();
}

gboolean setIter(GtkTreeModel* model, GtkTreeIter* iter, std::size_t position) {
  const Rows& rows = rowsOf(model);
  if (position >= rows.order.size()) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = rows.stamp;
  iter->user_data = GINT_TO_POINTER(static_cast<int>(position));
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

GtkTreeModelFlags flags(GtkTreeModel*) {
  return GTK_TREE_MODEL_LIST_ONLY;
}

int columnCount(GtkTreeModel* model) {
  return rowsOf(model).textColumns + 2;
}

GType columnType(GtkTreeModel* model, int column) {
  return column < rowsOf(model).textColumns ? G_TYPE_STRING : G_TYPE_INT;
}

gboolean iterAt(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) != 1) {
    iter->stamp = 0;
    return FALSE;
  }
  const int index = gtk_tree_path_get_indices(path)[0];
  return index >= 0 ? setIter(model, iter, static_cast<std::size_t>(index)) : FALSE;
}

GtkTreePath* pathOf(GtkTreeModel* model, GtkTreeIter* iter) {
  std::size_t position = 0;
  if (!positionOf(model, iter, position))
    return nullptr;
  GtkTreePath* path = gtk_tree_path_new();
  gtk_tree_path_append_index(path, static_cast<int>(position));
  return path;
}

void valueOf(GtkTreeModel* model, GtkTreeIter* iter, int column, GValue* value) {
  const Rows& rows = rowsOf(model);
  std::size_t position = 0;
  const bool valid = positionOf(model, iter, position);
  const std::size_t row = valid ? static_cast<std::size_t>(rows.order[position]) : 0;
  if (column < rows.textColumns) {
    g_value_init(value, G_TYPE_STRING);
    if (valid && static_cast<std::size_t>(column) < rows.texts[row].size())
      g_value_set_string(value, rows.texts[row][column].c_str());
  } else {
    g_value_init(value, G_TYPE_INT);
    if (valid)
      g_value_set_int(value, column == rows.textColumns ? static_cast<int>(row) : rows.ids[row]);
  }
}

gboolean next(GtkTreeModel* model, GtkTreeIter* iter) {
  std::size_t position = 0;
  if (!positionOf(model, iter, position)) {
    iter->stamp = 0;
    return FALSE;
  }
  return setIter(model, iter, position + 1);
}

gboolean previous(GtkTreeModel* model, GtkTreeIter* iter) {
  std::size_t position = 0;
  if (!positionOf(model, iter, position) || position == 0) {
    iter->stamp = 0;
    return FALSE;
  }
  return setIter(model, iter, position - 1);
}

gboolean children(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  if (parent != nullptr) {
    iter->stamp = 0;
    return FALSE;
  }
  return setIter(model, iter, 0);
}

gboolean hasChildren(GtkTreeModel*, GtkTreeIter*) {
  return FALSE;
}

int childCount(GtkTreeModel* model, GtkTreeIter* iter) {
  return iter == nullptr ? static_cast<int>(rowsOf(model).order.size()) : 0;
}

gboolean nthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, int n) {
  if (parent != nullptr || n < 0) {
    iter->stamp = 0;
    return FALSE;
  }
  return setIter(model, iter, static_cast<std::size_t>(n));
}

gboolean parentOf(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
  iter->stamp = 0;
  return FALSE;
}

}  // namespace
}  // namespace ov::ui

extern "C" {

static void ov_row_order_model_tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = ov::ui::flags;
  iface->get_n_columns = ov::ui::columnCount;
  iface->get_column_type = ov::ui::columnType;
  iface->get_iter = ov::ui::iterAt;
  iface->get_path = ov::ui::pathOf;
  iface->get_value = ov::ui::valueOf;
  iface->iter_next = ov::ui::next;
  iface->iter_previous = ov::ui::previous;
  iface->iter_children = ov::ui::children;
  iface->iter_has_child = ov::ui::hasChildren;
  iface->iter_n_children = ov::ui::childCount;
  iface->iter_nth_child = ov::ui::nthChild;
  iface->iter_parent = ov::ui::parentOf;
}

}  // extern "C"

namespace ov::ui {

RowOrderModel::RowOrderModel(int textColumns)
    : object_(G_OBJECT(g_object_new(ov_row_order_model_get_type(), nullptr))) {
  rowsOf(gobj()).textColumns = textColumns;
}

RowOrderModel::~RowOrderModel() {
  g_object_unref(object_);
}

GtkTreeModel* RowOrderModel::gobj() const {
  return GTK_TREE_MODEL(object_);
}

void RowOrderModel::setRows(std::vector<std::vector<std::string>> texts, std::vector<int> ids) {
  Rows& rows = rowsOf(gobj());
  ids.resize(texts.size());
  rows.texts = std::move(texts);
  rows.ids = std::move(ids);
  rows.order.resize(rows.texts.size());
  std::iota(rows.order.begin(), rows.order.end(), 0);
  ++rows.stamp;
}

std::size_t RowOrderModel::size() const {
  return rowsOf(gobj()).order.size();
}

int RowOrderModel::textColumns() const {
  return rowsOf(gobj()).textColumns;
}

void RowOrderModel::reorder(const std::vector<int>& order) {
  Rows& rows = rowsOf(gobj());
  const std::size_t count = rows.order.size();
  if (order.size() != count)
    return;
  // rows-reordered wants, for each new position, the position the row had before.
  std::vector<int> positionBefore(count);
  for (std::size_t position = 0; position < count; ++position)
    positionBefore[static_cast<std::size_t>(rows.order[position])] = static_cast<int>(position);
  std::vector<int> newOrder(count);
  for (std::size_t position = 0; position < count; ++position)
    newOrder[position] = positionBefore[static_cast<std::size_t>(order[position])];
  rows.order = order;
  ++rows.stamp;
  GtkTreePath* root = gtk_tree_path_new();
  gtk_tree_model_rows_reordered(gobj(), root, nullptr, newOrder.data());
  gtk_tree_path_free(root);
}

const std::vector<int>& RowOrderModel::order() const {
  return rowsOf(gobj()).order;
}

bool RowOrderModel::positionOf(const GtkTreeIter* iter, std::size_t& position) const {
  return ov::ui::positionOf(gobj(), iter, position);
}

const std::string& RowOrderModel::text(std::size_t position, int column) const {
  const Rows& rows = rowsOf(gobj());
  if (position >= rows.order.size() || column < 0)
    return emptyText();
  const auto& row = rows.texts[static_cast<std::size_t>(rows.order[position])];
  return static_cast<std::size_t>(column) < row.size() ? row[column] : emptyText();
}

const std::string& RowOrderModel::rowText(std::size_t row, int column) const {
  const Rows& rows = rowsOf(gobj());
  if (row >= rows.texts.size() || column < 0)
    return emptyText();
  const auto& cells = rows.texts[row];
  return static_cast<std::size_t>(column) < cells.size() ? cells[column] : emptyText();
}

int RowOrderModel::id(std::size_t position) const {
  const Rows& rows = rowsOf(gobj());
  return position < rows.order.size() ? rows.ids[static_cast<std::size_t>(rows.order[position])]
                                      : -1;
}

}  // namespace ov::ui
