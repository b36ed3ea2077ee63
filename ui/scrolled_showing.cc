#include "ui/scrolled_showing.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace ov::ui {
namespace {

using RefStateSet = AtkStateSet* (*)(AtkObject*);

RefStateSet originalRefStateSet = nullptr;

bool allParentsVisible(GtkWidget* widget) {
  for (GtkWidget* parent = gtk_widget_get_parent(widget); parent;
       parent = gtk_widget_get_parent(parent)) {
    if (!gtk_widget_get_visible(parent))
      return false;
  }
  return true;
}

// Whether the widget meets the visible part of the nearest viewport around it (not itself).
bool onScreen(GtkWidget* widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  GtkWidget* viewport = parent ? gtk_widget_get_ancestor(parent, GTK_TYPE_VIEWPORT) : nullptr;
  GtkWidget* content = viewport ? gtk_bin_get_child(GTK_BIN(viewport)) : nullptr;
  int x = 0;
  int y = 0;
  if (!content || !gtk_widget_translate_coordinates(widget, content, 0, 0, &x, &y))
    return allocation.x + allocation.width > 0 || allocation.y + allocation.height > 0;
  const double left =
      gtk_adjustment_get_value(gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(viewport)));
  const double top =
      gtk_adjustment_get_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(viewport)));
  const int width = gtk_widget_get_allocated_width(viewport);
  const int height = gtk_widget_get_allocated_height(viewport);
  return x + allocation.width >= left && y + allocation.height >= top && x <= left + width &&
         y <= top + height;
}

AtkStateSet* refStateSet(AtkObject* accessible) {
  AtkStateSet* states = originalRefStateSet(accessible);
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (!widget || !atk_state_set_contains_state(states, ATK_STATE_VISIBLE))
    return states;
  if (gtk_widget_get_mapped(widget) && allParentsVisible(widget) && onScreen(widget))
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  else
    atk_state_set_remove_state(states, ATK_STATE_SHOWING);
  return states;
}

// Every accessible class made so far that still uses the widget's own state set gets the mended
// one; classes made later copy it from their parent.
void replaceIn(GType type) {
  if (auto* klass = static_cast<AtkObjectClass*>(g_type_class_peek(type));
      klass && klass->ref_state_set == originalRefStateSet)
    klass->ref_state_set = refStateSet;
  guint count = 0;
  GType* children = g_type_children(type, &count);
  for (guint i = 0; i < count; ++i)
    replaceIn(children[i]);
  g_free(children);
}

}  // namespace

void installScrolledShowingState() {
  if (originalRefStateSet)
    return;
  auto* widgetClass = static_cast<AtkObjectClass*>(g_type_class_ref(GTK_TYPE_WIDGET_ACCESSIBLE));
  originalRefStateSet = widgetClass->ref_state_set;
  replaceIn(GTK_TYPE_WIDGET_ACCESSIBLE);
}

}  // namespace ov::ui
