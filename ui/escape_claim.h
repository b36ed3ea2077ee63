#pragma once

#include <functional>

namespace Gtk {
class Widget;
}

namespace ov::ui {

// Escape closes the page before the focused widget sees the key. A widget that shows something
// of its own that Escape should close first (a tooltip popover) claims Escape: the handler runs
// while the widget or one of its children has the focus and answers whether it used the key.
void claimEscape(Gtk::Widget& widget, std::function<bool()> handler);

// Offers Escape to the claims of the focused widget and its ancestors, nearest first; true when
// one used it.
bool escapeClaimed(Gtk::Widget* focused);

}  // namespace ov::ui
