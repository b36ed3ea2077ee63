#include "ui/bridge_cache.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

namespace ov::ui {

namespace {

// A global of the bridge's, null without the bridge or with a bridge that has no such global.
GObject* bridgeGlobal(GObject* const* slot) {
  return slot != nullptr && *slot != nullptr && G_IS_OBJECT(*slot) ? *slot : nullptr;
}

GObject* const* bridgeSlot(const char* name) {
  return reinterpret_cast<GObject* const*>(dlsym(RTLD_DEFAULT, name));
}

// The bridge's register of the accessibles it has handed out: its table of known accessibles
// forgets the one this register's "object-deregistered" signal names (from the table, or from the
// queue of those about to go in, one entry at a time), which is how the bridge's own defunct
// handling takes one out. Said once more than needed, it finds nothing.
void forget(GObject* accessible) {
  static GObject* const registry = bridgeGlobal(bridgeSlot("spi_global_register"));
  if (registry == nullptr || g_signal_lookup("object-deregistered", G_OBJECT_TYPE(registry)) == 0)
    return;
  // Each queued entry holds a reference: go on while one is dropped.
  for (int pass = 0; pass < 64; ++pass) {
    const auto before = g_atomic_int_get(&accessible->ref_count);
    g_signal_emit_by_name(registry, "object-deregistered", accessible);
    if (pass > 0 && g_atomic_int_get(&accessible->ref_count) == before)
      return;
  }
}

bool widgetGone(GObject* accessible) {
  return GTK_IS_ACCESSIBLE(accessible) &&
         gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) == nullptr;
}

void onWidgetChanged(GObject* accessible, GParamSpec*, gpointer) {
  if (widgetGone(accessible))
    forget(accessible);
}

// One that went in after its widget went (it was queued before) is taken out again. One that
// stays is forgotten when its widget goes, whether or not it says it turned defunct: a text
// view's does not (GTK 3 leaves the state out when a text view lets go of its accessible).
void onAdded(GObject*, GObject* accessible, gpointer) {
  if (accessible == nullptr)
    return;
  if (widgetGone(accessible)) {
    forget(accessible);
    return;
  }
  static const GQuark watching = g_quark_from_static_string("ov-bridge-cache-watching");
  if (GTK_IS_ACCESSIBLE(accessible) && g_object_get_qdata(accessible, watching) == nullptr) {
    g_object_set_qdata(accessible, watching, accessible);
    g_signal_connect(accessible, "notify::widget", G_CALLBACK(onWidgetChanged), nullptr);
  }
}

// The table is made when the first reader connects; it is watched from the first change of state
// after that, before anything that turned defunct can go into it.
void watchTable() {
  static GObject* watched = nullptr;
  // Asked at every change of state: the slot is looked up once.
  static GObject* const* const slot = bridgeSlot("spi_global_cache");
  GObject* table = bridgeGlobal(slot);
  if (table == nullptr || table == watched ||
      g_signal_lookup("object-added", G_OBJECT_TYPE(table)) == 0)
    return;
  g_signal_connect(table, "object-added", G_CALLBACK(onAdded), nullptr);
  watched = table;
}

// GTK 3 takes a notebook's page out before it tells the page's accessible, which then says its
// parent changed; the bridge asks it its name and it looks up the tab of a page that is no longer
// there (a CRITICAL, fatal under G_DEBUG). A notebook being destroyed hides its tabs first, so the
// accessible does not look for them.
void hideTabsOnDestroy(GtkWidget* notebook, gpointer) {
  gtk_notebook_set_show_tabs(GTK_NOTEBOOK(notebook), FALSE);
}

gboolean onPageAdded(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  static const GQuark hooked = g_quark_from_static_string("ov-tabs-hidden-on-destroy");
  if (count < 1 || !G_VALUE_HOLDS(&values[0], GTK_TYPE_NOTEBOOK))
    return TRUE;
  auto* const notebook = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (g_object_get_qdata(notebook, hooked) == nullptr) {
    g_object_set_qdata(notebook, hooked, notebook);
    g_signal_connect(notebook, "destroy", G_CALLBACK(hideTabsOnDestroy), nullptr);
  }
  return TRUE;
}

gboolean onStateChange(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  watchTable();
  if (count < 3 || !G_VALUE_HOLDS_STRING(&values[1]) || !G_VALUE_HOLDS_BOOLEAN(&values[2]))
    return TRUE;
  if (g_strcmp0(g_value_get_string(&values[1]), "defunct") != 0 || !g_value_get_boolean(&values[2]))
    return TRUE;
  if (auto* accessible = static_cast<GObject*>(g_value_get_object(&values[0])))
    forget(accessible);
  return TRUE;
}

}  // namespace

void keepBridgeCacheCurrent() {
  static const bool installed =
      atk_add_global_event_listener(onStateChange, "Gtk:AtkObject:state-change") != 0 &&
      g_signal_add_emission_hook(g_signal_lookup("page-added", GTK_TYPE_NOTEBOOK), 0, onPageAdded,
                                 nullptr, nullptr) != 0;
  (void)installed;
}

}  // namespace ov::ui
