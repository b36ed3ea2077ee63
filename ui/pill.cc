#include "ui/pill.h"

#include "ui/css.h"

namespace ov::ui {

Pill::Pill(PillStyle style) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, style.spacing) {
  addClasses(*this, {"ov-pill"});
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  setStyle(style);
}

void Pill::setStyle(const PillStyle& style) {
  set_spacing(style.spacing);
  setWidgetCss(*this, "background-color: " + style.fill.css() + "; border: 1px solid " +
                          style.border.css() + "; border-radius: " + std::to_string(style.radius) +
                          "px; padding: " + std::to_string(style.paddingY) + "px " +
                          std::to_string(style.paddingX) + "px;");
}

}  // namespace ov::ui
