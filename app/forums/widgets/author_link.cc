/*
 * Builds a flat, text-sized button that shows an author's name and runs the given callback on a
 * click; the managed button belongs to the container it is packed into.
 */
#include "app/forums/widgets/author_link.h"

#include <gtkmm/label.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

Gtk::Button& authorLink(const std::string& name, std::function<void()> onOpen) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  // A label of its own is added as the child so that a long name can end in dots.
  auto* label = Gtk::make_managed<Gtk::Label>(name);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setWidgetCss(*label, "color: " + ui::palette::kTealDark.css() + "; font-weight: 600;");
  button->add(*label);
  ui::setWidgetCss(*button, "padding: 0 2px; min-height: 0;");
  button->set_tooltip_text("Open forum profile");
  ui::setAccessibleName(*button, "Forum profile of " + (name.empty() ? "?" : name));
  button->signal_clicked().connect(std::move(onOpen));
  return *button;
}

}  // namespace ov
