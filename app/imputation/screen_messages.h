#pragma once

#include "app/imputation/data_request_gateway.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Shows a view-model's message at the bottom of the window `context` is in.
void showTransientMessage(Gtk::Widget& context, const TransientMessage& message);

// The width of the window the widget is in (its own width before it is in one).
int windowWidthOf(const Gtk::Widget& widget);

}  // namespace ov
