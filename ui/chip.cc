#include "ui/chip.h"

#include "ui/css.h"

namespace ov::ui {

Chip::Chip(const std::string& icon, const std::string& text, Rgba accent)
    : Pill({.fill = palette::kWhite, .border = accent.withAlpha(0.35)}),
      icon_(icon, 18, accent),
      label_(text) {
  addClasses(*this, {"ov-chip"});
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
}

}  // namespace ov::ui
