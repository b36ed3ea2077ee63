#include "ui/accessible_defaults.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <string>

#include "ui/app_bar.h"
#include "ui/navigator.h"

namespace ov::ui {
namespace {

using GetName = const gchar* (*)(AtkObject*);

GetName originalRowName = nullptr;
GetName originalPaneName = nullptr;

// A name worked out on demand lives with its accessible until the next one.
const gchar* keep(AtkObject* accessible, const std::string& name) {
  static const GQuark quark = g_quark_from_static_string("ov-derived-name");
  gchar* copy = g_strdup(name.c_str());
  g_object_set_qdata_full(G_OBJECT(accessible), quark, copy, g_free);
  return copy;
}

GtkWidget* widgetOf(AtkObject* accessible) {
  return GTK_IS_ACCESSIBLE(accessible) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible))
                                       : nullptr;
}

void collectTexts(GtkWidget* widget, std::string& out) {
  if (!gtk_widget_get_visible(widget))
    return;
  if (GTK_IS_LABEL(widget)) {
    const std::string text = gtk_label_get_text(GTK_LABEL(widget));
    if (!text.empty())
      out += (out.empty() ? "" : ", ") + text;
    return;
  }
  if (!GTK_IS_CONTAINER(widget))
    return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child; child = child->next)
    collectTexts(GTK_WIDGET(child->data), out);
  g_list_free(children);
}

const gchar* rowName(AtkObject* accessible) {
  const gchar* name = originalRowName(accessible);
  if (name && *name)
    return name;
  GtkWidget* row = widgetOf(accessible);
  if (!row)
    return name;
  std::string texts;
  collectTexts(row, texts);
  return texts.empty() ? name : keep(accessible, texts);
}

bool rowActs(AtkAction* action) {
  GtkWidget* row = widgetOf(ATK_OBJECT(action));
  return row && GTK_IS_LIST_BOX_ROW(row) &&
         gtk_list_box_row_get_activatable(GTK_LIST_BOX_ROW(row)) && gtk_widget_is_sensitive(row);
}

gint rowActionCount(AtkAction* action) {
  return rowActs(action) ? 1 : 0;
}

gboolean rowDoAction(AtkAction* action, gint i) {
  if (i != 0 || !rowActs(action))
    return FALSE;
  // Later, as Enter would: what the row opens must not come and go inside the reader's call.
  auto* row = new GWeakRef;
  g_weak_ref_init(row, widgetOf(ATK_OBJECT(action)));
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        if (auto* widget = static_cast<GtkWidget*>(g_weak_ref_get(static_cast<GWeakRef*>(data)))) {
          gtk_widget_activate(widget);
          g_object_unref(widget);
        }
        return G_SOURCE_REMOVE;
      },
      row,
      [](gpointer data) {
        g_weak_ref_clear(static_cast<GWeakRef*>(data));
        delete static_cast<GWeakRef*>(data);
      });
  return TRUE;
}

const gchar* rowActionName(AtkAction*, gint i) {
  return i == 0 ? "activate" : nullptr;
}

void initRowAction(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->get_n_actions = rowActionCount;
  action->do_action = rowDoAction;
  action->get_name = rowActionName;
}

template <class T>
T* wrapperOf(GtkWidget* widget) {
  return dynamic_cast<T*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget)));
}

// The first app bar in the page, looked for near its top.
AppBar* appBarIn(GtkWidget* widget, int depth) {
  if (auto* bar = wrapperOf<AppBar>(widget))
    return bar;
  if (depth == 0 || !GTK_IS_CONTAINER(widget))
    return nullptr;
  AppBar* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child && !found; child = child->next)
    found = appBarIn(GTK_WIDGET(child->data), depth - 1);
  g_list_free(children);
  return found;
}

// The title of the dialog or page the widget is in, else of its window.
std::string placeTitle(GtkWidget* widget) {
  for (GtkWidget* w = gtk_widget_get_parent(widget); w; w = gtk_widget_get_parent(w)) {
    AtkObject* accessible = gtk_widget_get_accessible(w);
    if (atk_object_get_role(accessible) == ATK_ROLE_DIALOG) {
      const gchar* name = atk_object_get_name(accessible);
      if (name && *name)
        return name;
    }
    GtkWidget* parent = gtk_widget_get_parent(w);
    if (parent && wrapperOf<Navigator>(parent)) {
      if (AppBar* bar = appBarIn(w, 4); bar && !bar->titleLabel().get_text().empty())
        return bar->titleLabel().get_text();
      break;
    }
  }
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  const gchar* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
  return title ? title : "";
}

const gchar* paneName(AtkObject* accessible) {
  const gchar* name = originalPaneName(accessible);
  if (name && *name)
    return name;
  GtkWidget* pane = widgetOf(accessible);
  if (!pane || !gtk_widget_get_can_focus(pane))
    return name;
  const std::string title = placeTitle(pane);
  return title.empty() ? name : keep(accessible, title);
}

}  // namespace

void installAccessibleDefaults() {
  if (originalRowName)
    return;
  const GType row = GTK_TYPE_LIST_BOX_ROW_ACCESSIBLE;
  if (!g_type_is_a(row, ATK_TYPE_ACTION)) {
    const GInterfaceInfo action{initRowAction, nullptr, nullptr};
    g_type_add_interface_static(row, ATK_TYPE_ACTION, &action);
  }
  auto* rowClass = static_cast<AtkObjectClass*>(g_type_class_ref(row));
  originalRowName = rowClass->get_name;
  rowClass->get_name = rowName;
  auto* paneClass =
      static_cast<AtkObjectClass*>(g_type_class_ref(GTK_TYPE_SCROLLED_WINDOW_ACCESSIBLE));
  originalPaneName = paneClass->get_name;
  paneClass->get_name = paneName;
}

}  // namespace ov::ui
