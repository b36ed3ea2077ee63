/*
 * Builds the small GTK widgets that the Almanix views have in common: buttons, a message block and
 * a spinner. Each function returns a managed widget, so the container it is added to takes over
 * its lifetime.
 */
#include "app/almanix/almanix_elements.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

Gtk::Button* almanixIconButton(const std::string& icon, const std::string& name) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->add(*Gtk::make_managed<ui::Icon>(icon, 22, ui::palette::kTextDark));
  button->set_tooltip_text(name);
  // With no text on the button, this name is what a screen reader has to announce.
  button->get_accessible()->set_name(name);
  ui::addClasses(*button, {"ov-icon-button"});
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

Gtk::Button* almanixLabelButton(const std::string& icon, const std::string& label,
                                const char* cssClass) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_CENTER);
  // Compares the text, not the pointer, so cssClass must not be null. Only exactly
  // "ov-filled-button" gets a white icon; with any other class the icon is teal.
  const bool filled = std::string(cssClass) == "ov-filled-button";
  row->pack_start(
      *Gtk::make_managed<ui::Icon>(icon, 18, filled ? ui::palette::kWhite : ui::palette::kTeal),
      Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(label), Gtk::PACK_SHRINK);
  button->add(*row);
  button->get_accessible()->set_name(label);
  button->get_style_context()->add_class(cssClass);
  return button;
}

Gtk::Box* almanixMessage(const std::string& icon, const std::vector<std::string>& lines,
                         ui::Rgba iconColor) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_margin_top(24);
  box->set_margin_bottom(24);
  box->pack_start(*Gtk::make_managed<ui::Icon>(icon, 48, iconColor), Gtk::PACK_SHRINK);
  for (const std::string& line : lines) {
    auto* label = Gtk::make_managed<Gtk::Label>(line);
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    // Limits the width a wrapping label asks for; otherwise a long line would request room for its
    // whole text.
    label->set_max_width_chars(40);
    ui::addClasses(*label, {"ov-muted"});
    box->pack_start(*label, Gtk::PACK_SHRINK);
  }
  return box;
}

Gtk::Widget* almanixSpinner() {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  // A GtkSpinner stands still until it is started.
  spinner->start();
  spinner->set_size_request(32, 32);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  return spinner;
}

}  // namespace ov
