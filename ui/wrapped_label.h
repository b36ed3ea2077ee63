#pragma once

#include <gtkmm/label.h>

namespace ov::ui {

// A label whose text wraps at whatever width its container gives it. It asks for its whole text
// on one line, so containers that hand out natural widths (expander titles, chips, pop-ups, rows
// packed without expanding) show it whole where there is room, and for a few words at least
// (ui::wrapCheaply), so a narrow container wraps it between words instead of one letter a line.
// A maximum width in characters must not be set on it: such containers would hand out only that.
class WrappedLabel : public Gtk::Label {
 public:
  explicit WrappedLabel(const Glib::ustring& text = {},
                        Pango::WrapMode mode = Pango::WRAP_WORD_CHAR);
  ~WrappedLabel() override;
};

}  // namespace ov::ui
