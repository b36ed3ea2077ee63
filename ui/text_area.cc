#include "ui/text_area.h"

namespace ov::ui {

void makeTextArea(Gtk::TextView& view) {
  view.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view.set_accepts_tab(false);
}

}  // namespace ov::ui
