#include "ui/wrapped_label.h"

#include "ui/label_wrap.h"

namespace ov::ui {

WrappedLabel::WrappedLabel(const Glib::ustring& text, Pango::WrapMode mode) : Gtk::Label(text) {
  set_xalign(0);
  wrapCheaply(*this, mode);
  // Its smallest width follows a text or markup set later.
  property_label().signal_changed().connect([this] {
    wrapCheaply(*this, get_line_wrap_mode());
    if (get_text().empty())
      set_width_chars(-1);
  });
}

WrappedLabel::~WrappedLabel() = default;

}  // namespace ov::ui
