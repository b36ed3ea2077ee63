#include "ui/card.h"

#include "ui/css.h"

namespace ov::ui {

std::string cardCss(const CardStyle& style) {
  return "background-color: " + style.background.css() +
         "; border: " + std::to_string(style.borderWidth) + "px solid " + style.border.css() +
         "; border-radius: " + std::to_string(style.radius) +
         "px; padding: " + std::to_string(style.inset) + "px;";
}

Card::Card(CardStyle style) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  addClasses(*this, {"ov-card"});
  setStyle(style);
}

Card::Card(Gtk::Widget& child, CardStyle style) : Card(style) {
  pack_start(child, Gtk::PACK_EXPAND_WIDGET);
}

void Card::setStyle(const CardStyle& style) {
  setWidgetCss(*this, cardCss(style));
}

}  // namespace ov::ui
