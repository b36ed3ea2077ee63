#include "ui/label_wrap.h"

#include <algorithm>

namespace ov::ui {

namespace {

// About two short words: narrow enough for the tightest rows of a report card.
constexpr Glib::ustring::size_type kNarrowestChars = 12;

}  // namespace

void wrapCheaply(Gtk::Label& label, Pango::WrapMode mode) {
  label.set_line_wrap(true);
  label.set_line_wrap_mode(mode);
  const auto chars = std::min(label.get_text().size(), kNarrowestChars);
  if (chars > 0)
    label.set_width_chars(static_cast<int>(chars));
}

}  // namespace ov::ui
