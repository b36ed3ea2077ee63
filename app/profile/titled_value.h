#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace ov {

// A small title over the value it names. A screen reader reads the value by its own text and
// knows it is labelled by the title (linking it as a field would read only the title).
Gtk::Box& titledValue(Gtk::Label& title, Gtk::Label& value);

}  // namespace ov
