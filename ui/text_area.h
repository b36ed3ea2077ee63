#pragma once

#include <gtkmm/textview.h>

namespace ov::ui {

// Makes the text view a multi-line text field: lines wrap at words (inside a word too long for
// a line), and Tab and Shift+Tab move the focus on instead of typing a tab character (GTK's
// text view takes Tab by default, which traps a keyboard user in the field).
void makeTextArea(Gtk::TextView& view);

}  // namespace ov::ui
