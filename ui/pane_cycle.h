#pragma once

#include <gtkmm/widget.h>

namespace ov::ui {

// Marks a widget as one of its page's panes (an app bar, a sidebar, a conversation): F6 and
// Shift+F6 move the focus from pane to pane, onto the control each pane had last.
void markPane(Gtk::Widget& pane);

// Moves the focus from the pane holding `focused` to the next shown pane under root (the
// previous one when backwards), wrapping around; from outside every pane to the first (last).
// False when root shows fewer than two panes that can take the focus.
bool cyclePanes(Gtk::Widget& root, Gtk::Widget* focused, bool backwards);

// Keeps the widget as the control its pane gives the focus to when F6 comes back to it.
void rememberInPane(Gtk::Widget& focused);

}  // namespace ov::ui
