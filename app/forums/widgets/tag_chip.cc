/*
 * Builds the small round buttons for tags and for choices: both public functions pass through
 * chip(), which sets icon, colours, spoken name and tap handler, and they differ in the word that
 * starts the spoken name. The selected look is fixed when the chip is built, so a tap just runs
 * the handler, and showing a new state takes a new chip.
 */
#include "app/forums/widgets/tag_chip.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

namespace {

Gtk::Button& chip(const std::string& text, bool selected, std::function<void()> onTap,
                  bool filterIcon, const std::string& accessibleName) {
  using namespace ui::palette;
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // The filter icon wins over the check mark: a selected chip with `filterIcon` shows its state by
  // fill, text colour and weight.
  if (filterIcon)
    row->pack_start(*Gtk::make_managed<ui::Icon>("filter_list", 14, kTeal), Gtk::PACK_SHRINK);
  else if (selected)
    row->pack_start(*Gtk::make_managed<ui::Icon>("check", 14, kTealDark), Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  // Text wider than 24 characters is cut with an ellipsis, so a long tag cannot stretch its row;
  // the accessible name below still holds it in full.
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(24);
  row->pack_start(*label, Gtk::PACK_SHRINK);
  button->add(*row);
  const ui::Rgba fill = selected ? kTealPale : kWhite;
  const ui::Rgba textColour = selected ? kTealDark : kTeal;
  ui::setWidgetCss(*button, "background: " + fill.css() + "; border: 1px solid " +
                                kTeal.withAlpha(0.35).css() +
                                "; border-radius: 9999px; padding: 2px 10px; min-height: 0;"
                                " box-shadow: none;");
  ui::setWidgetCss(*label, "color: " + textColour.css() + "; font-size: 12px;" +
                               (selected ? " font-weight: bold;" : ""));
  // Colour and weight are not read out, so the state is added in words, as in "Tag sleep,
  // selected".
  ui::setAccessibleName(*button, selected ? accessibleName + ", selected" : accessibleName);
  button->signal_clicked().connect(std::move(onTap));
  return *button;
}

}  // namespace

Gtk::Button& tagChip(const std::string& text, bool selected, std::function<void()> onTap,
                     bool filterIcon) {
  return chip(text, selected, std::move(onTap), filterIcon, "Tag " + text);
}

Gtk::Button& choiceChip(const std::string& what, const std::string& text, bool selected,
                        std::function<void()> onTap) {
  return chip(text, selected, std::move(onTap), false, what + " " + text);
}

}  // namespace ov
