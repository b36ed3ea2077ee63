/*
 * Makes small managed widgets that are returned by reference for the caller to pack into a parent.
 * Plain text passes through one escaping helper on its way to the label, and the section builds
 * both of its lines with that helper.
 */
#include "app/hormone/hormone_view_parts.h"

#include <gtkmm/box.h>

#include "app/pathway_patterns/hormone_flow_parts.h"
#include "platform/text/ascii_case.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov::hormone_views {

// The label reads its text as markup, so the value is escaped first: "A < B" goes in as "A &lt; B"
// and shows as written. Tags in a value therefore show as text and style nothing.
Gtk::Label& text(const std::string& value, const std::string& css) {
  return flowText(Glib::Markup::escape_text(value), css);
}

Gtk::Widget& section(const std::string& label, const std::string& value) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box->pack_start(text(text::asciiUpperCase(label),
                       "font-size: 11px; font-weight: 600; color: #546E7A; letter-spacing: 0.5px;"),
                  false, false);
  box->pack_start(text(value, "font-size: 14px; color: #263238;"), false, false);
  return *box;
}

Gtk::Button& iconTextButton(const std::string& icon, const std::string& label,
                            std::function<void()> onPressed) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*Gtk::make_managed<ui::Icon>(icon, 18, ui::palette::kTeal), false, false);
  auto* words = Gtk::make_managed<Gtk::Label>(label);
  // The button's colour, which darkens under the pointer.
  ui::setWidgetCss(*words, "font-weight: 600;");
  content->pack_start(*words, false, false);
  button->add(*content);
  ui::addClasses(*button, {"ov-text-button"});
  button->set_halign(Gtk::ALIGN_START);
  // The handler moves into the button's signal, so whatever it captures has to live as long as the
  // button can be clicked.
  button->signal_clicked().connect(std::move(onPressed));
  return *button;
}

}  // namespace ov::hormone_views
