#include "ui/pane_cycle.h"

#include <gtkmm/container.h>

#include <algorithm>
#include <vector>

namespace ov::ui {

namespace {

constexpr const char* kPaneKey = "ov-pane";
constexpr const char* kLastFocusKey = "ov-pane-last-focus";

bool isPane(const Gtk::Widget& widget) {
  return g_object_get_data(G_OBJECT(widget.gobj()), kPaneKey) != nullptr;
}

// Shown panes in reading (tree) order; a pane's inside is not searched for more.
void collectPanes(Gtk::Widget& widget, std::vector<Gtk::Widget*>& panes) {
  if (!widget.get_mapped())
    return;
  if (isPane(widget)) {
    panes.push_back(&widget);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children())
      collectPanes(*child, panes);
  }
}

void freeWeakRef(gpointer data) {
  auto* ref = static_cast<GWeakRef*>(data);
  g_weak_ref_clear(ref);
  delete ref;
}

// The control the pane had last, if it is still inside, shown and focusable.
GtkWidget* lastFocusOf(Gtk::Widget& pane) {
  auto* ref = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(pane.gobj()), kLastFocusKey));
  if (!ref)
    return nullptr;
  auto* widget = static_cast<GtkWidget*>(g_weak_ref_get(ref));
  if (!widget)
    return nullptr;
  const bool usable = gtk_widget_is_ancestor(widget, pane.gobj()) &&
                      gtk_widget_get_mapped(widget) && gtk_widget_is_sensitive(widget) &&
                      gtk_widget_get_can_focus(widget);
  g_object_unref(widget);
  return usable ? widget : nullptr;
}

bool enter(Gtk::Widget& pane) {
  if (GtkWidget* last = lastFocusOf(pane)) {
    gtk_widget_grab_focus(last);
    return true;
  }
  return pane.child_focus(Gtk::DIR_TAB_FORWARD);
}

}  // namespace

void markPane(Gtk::Widget& pane) {
  g_object_set_data(G_OBJECT(pane.gobj()), kPaneKey, GINT_TO_POINTER(1));
}

bool cyclePanes(Gtk::Widget& root, Gtk::Widget* focused, bool backwards) {
  std::vector<Gtk::Widget*> panes;
  collectPanes(root, panes);
  if (panes.size() < 2)
    return false;
  const auto holding = std::find_if(panes.begin(), panes.end(), [&](Gtk::Widget* pane) {
    return focused && (focused == pane || focused->is_ancestor(*pane));
  });
  const auto count = static_cast<std::ptrdiff_t>(panes.size());
  std::ptrdiff_t at = holding == panes.end() ? (backwards ? count : -1) : holding - panes.begin();
  // A pane with nothing to focus is passed over.
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    at = ((backwards ? at - 1 : at + 1) % count + count) % count;
    if (holding != panes.end() && at == holding - panes.begin())
      return false;
    if (enter(*panes[static_cast<std::size_t>(at)]))
      return true;
  }
  return false;
}

void rememberInPane(Gtk::Widget& focused) {
  for (Gtk::Widget* w = focused.get_parent(); w; w = w->get_parent()) {
    if (!isPane(*w))
      continue;
    auto* ref = new GWeakRef;
    g_weak_ref_init(ref, focused.gobj());
    g_object_set_data_full(G_OBJECT(w->gobj()), kLastFocusKey, ref, freeWeakRef);
    return;
  }
}

}  // namespace ov::ui
