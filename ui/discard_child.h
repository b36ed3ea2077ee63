#pragma once

#include <gtkmm/container.h>

namespace ov::ui {

// Takes `child` out of `parent` for good. A managed child (Gtk::manage) is freed with everything
// under it once the handlers running now have returned (it may be going from one of its own);
// a child owned elsewhere, a member say, is only removed. Unlike Gtk::Container::remove, which
// hands a managed child back with a reference of its own that nothing would drop.
void discardChild(Gtk::Container& parent, Gtk::Widget& child);

}  // namespace ov::ui
