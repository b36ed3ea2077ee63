#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace ov::ui {

// A small dialog around a picker with "Cancel" and "OK"; `onDone` gets true for OK. Dismissing
// it counts as cancelling.
void showPickerDialog(Gtk::Widget& anchor, Gtk::Widget& picker, std::function<void(bool)> onDone);

}  // namespace ov::ui
