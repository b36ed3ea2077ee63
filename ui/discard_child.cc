#include "ui/discard_child.h"

#include <glibmm/main.h>

namespace ov::ui {

namespace {

// A stack whose shown child is removed shows its next child and announces it to screen readers
// as added. In a subtree being freed, that child goes in the same breath: the accessibility
// bridge still has it queued as added and keeps it, freed, in its table of known accessibles (the
// next reader that connects makes it touch that freed object). Hiding every child of every stack
// first, the shown one last, leaves each stack nothing to show and nothing to announce.
void quietStacks(GtkWidget* widget) {
  if (!GTK_IS_CONTAINER(widget))
    return;
  gtk_container_forall(
      GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { quietStacks(child); }, nullptr);
  if (!GTK_IS_STACK(widget))
    return;
  GtkWidget* shown = gtk_stack_get_visible_child(GTK_STACK(widget));
  gtk_container_foreach(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer shown) {
        if (child != shown)
          gtk_widget_hide(child);
      },
      shown);
  if (shown)
    gtk_widget_hide(shown);
}

}  // namespace

void discardChild(Gtk::Container& parent, Gtk::Widget& child) {
  if (!child.is_managed_()) {
    gtk_container_remove(parent.gobj(), child.gobj());
    return;
  }
  GtkWidget* widget = GTK_WIDGET(g_object_ref(child.gobj()));
  gtk_container_remove(parent.gobj(), widget);
  Glib::signal_idle().connect_once([widget] {
    quietStacks(widget);
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  });
}

}  // namespace ov::ui
