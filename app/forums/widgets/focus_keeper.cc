/*
 * Remembers keyboard focus as a position in a depth-first list of focusable widgets, so it
 * survives replacing the widgets themselves. Reading and restoring use the same walk, which makes
 * the position comparable between the old and the new tree.
 */
#include "app/forums/widgets/focus_keeper.h"

#include <gtkmm/container.h>
#include <gtkmm/window.h>

#include <vector>

namespace ov {

namespace {

void focusables(Gtk::Widget& root, std::vector<Gtk::Widget*>& into) {
  if (root.get_can_focus() && root.get_visible())
    into.push_back(&root);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children())
      focusables(*child, into);
}

}  // namespace

std::optional<std::size_t> focusedPlace(Gtk::Widget& root) {
  auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel());
  Gtk::Widget* focused = window != nullptr ? window->get_focus() : nullptr;
  if (focused == nullptr || (focused != &root && !focused->is_ancestor(root)))
    return std::nullopt;
  std::vector<Gtk::Widget*> all;
  focusables(root, all);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == focused)
      return i;
  return std::nullopt;
}

void focusPlace(Gtk::Widget& root, std::optional<std::size_t> place) {
  if (!place)
    return;
  std::vector<Gtk::Widget*> all;
  focusables(root, all);
  if (all.empty())
    return;
  // A shorter new part takes the focus at its last control: place 4 among 3 controls becomes index
  // 2.
  all[std::min(*place, all.size() - 1)]->grab_focus();
}

// Call it while old is still in its window, since the focus is read from there, and once fresh can
// take focus.
void carryFocus(Gtk::Widget& old, Gtk::Widget& fresh) {
  focusPlace(fresh, focusedPlace(old));
}

}  // namespace ov
