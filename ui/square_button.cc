#include "ui/square_button.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov::ui {

SquareButton::SquareButton(std::string icon, std::string label, std::function<void()> onPressed)
    : label_(std::move(label)), onPressed_(std::move(onPressed)) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*Gtk::make_managed<Icon>(std::move(icon), 32, palette::kTeal), false, false);
  auto* text = Gtk::make_managed<Gtk::Label>(label_);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_line_wrap(true);
  text->set_max_width_chars(12);
  setWidgetCss(*text, "font-size: 14px;");
  column->pack_start(*text, false, false);
  add(*column);
  setWidgetCss(*this, "background: #FFFFFF; color: #000000; border: 2px solid " +
                          palette::kTeal.css() + "; border-radius: 15px; padding: 8px;");
  get_accessible()->set_name(label_);
  set_sensitive(static_cast<bool>(onPressed_));
  if (!onPressed_)
    set_opacity(0.45);
  signal_clicked().connect([this] {
    if (onPressed_)
      onPressed_();
  });
  show_all();
}

void SquareButton::setSide(int side) {
  set_size_request(side, side);
}

}  // namespace ov::ui
