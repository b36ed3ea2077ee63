#include "ui/floating_button.h"

#include "ui/css.h"
#include "ui/palette.h"

namespace ov::ui {

FloatingButton::FloatingButton(const std::string& icon, const std::string& label)
    : icon_(icon, 22, palette::kWhite) {
  set_image(icon_);
  set_always_show_image(true);
  setWidgetCss(*this, "background: " + palette::kTeal.css() +
                          "; color: white; font-weight: bold; border-radius: 16px;"
                          " padding: 10px 18px;");
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
  set_margin_end(24);
  // Above the line a snack bar takes at the window's foot.
  set_margin_bottom(64);
  setLabel(label);
}

void FloatingButton::setLabel(const std::string& label) {
  set_label(label);
  get_accessible()->set_name(label);
}

}  // namespace ov::ui
