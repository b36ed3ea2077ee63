#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include "ui/bounded_width.h"

namespace ov {

// The profile screens' page: a loading picture, then a scrolled, width-bounded column.
void layOutProfilePage(Gtk::Stack& body, Gtk::ScrolledWindow& scroller, ui::BoundedWidth& bounded,
                       Gtk::Box& column, int topMargin);

}  // namespace ov
