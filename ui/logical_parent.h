#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace ov::ui {

// The widget a widget belongs to: its parent; for a popover the widget it points at, for a menu
// the widget it is attached to, for a window the widget it is attached to or the window it is
// transient for. Null at the top.
const GtkWidget* logicalParent(const GtkWidget* widget);

// Calls `placed` now and whenever the widget may have come under other ancestors: when its
// hierarchy changes, and when it is mapped (a dialog given its parent window late moves no
// widget). Stops when the widget is destroyed, with its handlers.
void followPlacement(Gtk::Widget& widget, std::function<void()> placed);

}  // namespace ov::ui
