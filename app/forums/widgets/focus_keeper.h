#pragma once

#include <gtkmm/widget.h>

#include <optional>

namespace ov {

// Where the keyboard focus is inside a part of a screen that is about to be made again, so the
// new part can take it at the same place (the n-th control in reading order).
std::optional<std::size_t> focusedPlace(Gtk::Widget& root);
void focusPlace(Gtk::Widget& root, std::optional<std::size_t> place);
// Both at once, for a part replaced by another.
void carryFocus(Gtk::Widget& old, Gtk::Widget& fresh);

}  // namespace ov
