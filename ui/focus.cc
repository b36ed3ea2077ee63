#include "ui/focus.h"

#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include "ui/back_key.h"

namespace ov::ui {

namespace {

Gtk::Widget* firstEntry(Gtk::Widget& widget) {
  if (!widget.get_visible() || !widget.get_sensitive())
    return nullptr;
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget);
      entry && entry->get_can_focus() && entry->get_editable())
    return entry;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = firstEntry(*child))
        return found;
    }
  }
  return nullptr;
}

}  // namespace

bool focusFirstField(Gtk::Widget& root) {
  if (Gtk::Widget* entry = firstEntry(root)) {
    entry->grab_focus();
    return true;
  }
  if (auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel())) {
    // From nothing focused in the tree, the first control in the focus chain.
    if (Gtk::Widget* focused = window->get_focus(); focused && focused->is_ancestor(root))
      return true;
  }
  return root.child_focus(Gtk::DIR_TAB_FORWARD);
}

void scrollIntoView(Gtk::Widget& widget) {
  for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent()) {
    auto* viewport = dynamic_cast<Gtk::Viewport*>(w);
    if (!viewport || !viewport->get_child())
      continue;
    auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(viewport->get_parent());
    if (!scrolled)
      continue;
    int x = 0;
    int y = 0;
    // The content's own coordinates are those of the scrolled range.
    if (!widget.translate_coordinates(*viewport->get_child(), 0, 0, x, y))
      continue;
    const Gtk::Allocation size = widget.get_allocation();
    scrolled->get_vadjustment()->clamp_page(y, y + size.get_height());
    scrolled->get_hadjustment()->clamp_page(x, x + size.get_width());
  }
}

bool keyStaysInTextField(Gtk::Widget* focused, guint keyval, GdkModifierType state) {
  auto* entry = dynamic_cast<Gtk::Entry*>(focused);
  if (!entry || !entry->get_editable() || entry->get_text().empty())
    return false;
  if (!isBackKey(keyval, state))
    return false;
  if (keyval == GDK_KEY_Escape)
    entry->set_text("");
  return true;
}

FocusReturn FocusReturn::fromWindowOf(Gtk::Widget& widget) {
  FocusReturn kept;
  auto* window = dynamic_cast<Gtk::Window*>(widget.get_toplevel());
  Gtk::Widget* focused = window ? window->get_focus() : nullptr;
  if (!focused)
    return kept;
  kept.widget_ = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(kept.widget_.get(), focused->gobj());
  return kept;
}

void FocusReturn::restore() const {
  if (!widget_)
    return;
  auto* object = static_cast<GtkWidget*>(g_weak_ref_get(widget_.get()));
  if (!object)
    return;
  if (gtk_widget_is_visible(object) && gtk_widget_is_sensitive(object))
    gtk_widget_grab_focus(object);
  g_object_unref(object);
}

}  // namespace ov::ui
