#include "ui/badge.h"

#include "ui/css.h"

namespace ov::ui {

Badge::Badge(const std::string& text, Rgba colour) : Gtk::Label(text) {
  addClasses(*this, {"ov-badge"});
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  setColour(colour);
}

void Badge::setColour(Rgba colour) {
  setWidgetCss(
      *this, "color: " + colour.css() + "; background-color: " + colour.withAlpha(0.1).css() + ";");
}

}  // namespace ov::ui
