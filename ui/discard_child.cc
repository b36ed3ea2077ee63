#include "ui/discard_child.h"

#include <glibmm/main.h>

namespace ov::ui {

void discardChild(Gtk::Container& parent, Gtk::Widget& child) {
  if (!child.is_managed_()) {
    gtk_container_remove(parent.gobj(), child.gobj());
    return;
  }
  GtkWidget* widget = GTK_WIDGET(g_object_ref(child.gobj()));
  gtk_container_remove(parent.gobj(), widget);
  Glib::signal_idle().connect_once([widget] {
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  });
}

}  // namespace ov::ui
