#pragma once

#include <gtkmm/label.h>

namespace ov::ui {

// Wraps a label's text (by default between words, and inside a word longer than the line) at a
// cost that stays low in long views. A wrapping label measures its smallest width by laying its
// text out at `width-chars` characters; at the default, 0, Pango lays a text out one line per
// character (or word), the costliest step of a long view's first layout. A text is measured at
// its own length or a few words' width, whichever is less. Call after the text is set.
void wrapCheaply(Gtk::Label& label, Pango::WrapMode mode = Pango::WRAP_WORD_CHAR);

}  // namespace ov::ui
