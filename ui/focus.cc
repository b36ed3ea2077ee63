#include "ui/focus.h"

#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include "ui/back_key.h"

namespace ov::ui {

namespace {

Gtk::Widget* firstEntry(Gtk::Widget& widget) {
  // A stack's other pages are visible but not child-visible: they are not on the screen.
  if (!widget.get_visible() || !widget.get_child_visible() || !widget.get_sensitive())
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

bool isShown(const Gtk::Widget& widget) {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (!w->get_visible() || !w->get_child_visible())
      return false;
  }
  return true;
}

Gtk::Widget* firstField(Gtk::Widget& root) {
  for (Gtk::Widget* w = root.get_parent(); w; w = w->get_parent()) {
    if (!w->get_visible() || !w->get_child_visible())
      return nullptr;
  }
  return firstEntry(root);
}

bool focusFirstField(Gtk::Widget& root) {
  if (Gtk::Widget* entry = firstField(root)) {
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
  auto* widget = Glib::wrap(object);
  if (widget && isShown(*widget) && widget->is_sensitive())
    widget->grab_focus();
  g_object_unref(object);
}

bool FocusReturn::is(const Gtk::Widget* widget) const {
  if (!widget_ || widget == nullptr)
    return false;
  auto* object = static_cast<GtkWidget*>(g_weak_ref_get(widget_.get()));
  if (!object)
    return false;
  const bool same = object == widget->gobj();
  g_object_unref(object);
  return same;
}

}  // namespace ov::ui
