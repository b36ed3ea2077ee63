#include "ui/logical_parent.h"

#include <gtk/gtk.h>

namespace ov::ui {

const GtkWidget* logicalParent(const GtkWidget* widget) {
  auto* w = const_cast<GtkWidget*>(widget);
  if (GTK_IS_POPOVER(w)) {
    if (GtkWidget* anchor = gtk_popover_get_relative_to(GTK_POPOVER(w)))
      return anchor;
  }
  if (GTK_IS_MENU(w)) {
    if (GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(w)))
      return attached;
  }
  if (GtkWidget* parent = gtk_widget_get_parent(w))
    return parent;
  if (GTK_IS_WINDOW(w)) {
    GtkWindow* window = GTK_WINDOW(w);
    if (GtkWidget* attached = gtk_window_get_attached_to(window))
      return attached;
    return GTK_WIDGET(gtk_window_get_transient_for(window));
  }
  return nullptr;
}

void followPlacement(Gtk::Widget& widget, std::function<void()> placed) {
  widget.signal_hierarchy_changed().connect([placed](Gtk::Widget*) { placed(); });
  widget.signal_map().connect(placed);
  placed();
}

}  // namespace ov::ui
