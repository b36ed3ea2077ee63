#include "app/authenticator/flow_field.h"

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

FlowField::FlowField(Kind kind) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  title_.set_halign(Gtk::ALIGN_START);
  error_.set_halign(Gtk::ALIGN_START);
  error_.set_line_wrap(true);
  error_.set_xalign(0);
  ui::setWidgetCss(error_, "color: " + ui::palette::kRed.css() + "; font-size: 12px;");
  entry_.set_hexpand(true);
  entry_.set_width_chars(1);
  switch (kind) {
    case Kind::email:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
      break;
    case Kind::password:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
      entry_.set_visibility(false);
      entry_.set_invisible_char(U'•');
      break;
    case Kind::code:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
      break;
    case Kind::text:
      break;
  }
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  help_.set_halign(Gtk::ALIGN_START);
  help_.set_xalign(0);
  help_.set_line_wrap(true);
  ui::setWidgetCss(help_, "font-size: 12px;");
  pack_start(help_, Gtk::PACK_SHRINK);
  pack_start(error_, Gtk::PACK_SHRINK);
  show_all();
  help_.set_no_show_all(true);
  error_.set_no_show_all(true);
  help_.hide();
  error_.hide();
}

void FlowField::setTexts(const std::string& title, const std::string& hint) {
  title_.set_text(title);
  entry_.set_placeholder_text(hint);
  ui::linkLabel(title_, entry_);
}

void FlowField::setError(const std::optional<std::string>& error) {
  error_.set_text(error.value_or(""));
  error_.set_visible(error.has_value());
}

bool FlowField::check(const std::optional<std::string>& error) {
  setError(error);
  return !error;
}

}  // namespace ov

namespace ov {

void FlowField::setHelp(const std::string& help) {
  help_.set_text(help);
  help_.set_visible(!help.empty());
}

}  // namespace ov
