#pragma once

#include <gtkmm/container.h>

namespace ov::ui {

// Tab and Shift+Tab go through the container's children in their packing order, except that
// `moved` comes right after `anchor` (a toolbar drawn above a field, reached after the field).
// Both must be direct children of the container.
void tabAfter(Gtk::Container& container, Gtk::Widget& moved, Gtk::Widget& anchor);

}  // namespace ov::ui
