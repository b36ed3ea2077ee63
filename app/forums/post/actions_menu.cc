#include "app/forums/post/actions_menu.h"

#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include "ui/accessible.h"
#include "ui/icon.h"

namespace ov {

Gtk::Button& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                         std::function<void(const std::string& value)> onChoose) {
  // A menu button, not a button that pops a menu: its entries are its children for a screen
  // reader, and its press action opens the menu also without a key or click behind it.
  auto* button = Gtk::make_managed<Gtk::MenuButton>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  // The three dots in place of the button's own arrow.
  button->remove();
  button->add(*Gtk::make_managed<ui::Icon>("more_vert", iconSize, ui::palette::kTextGrey));
  ui::nameIconControl(*button, "Report, edit or delete");
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  menu->set_halign(Gtk::ALIGN_END);
  for (const ContentAction& action : actions) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(action.label);
    item->signal_activate().connect([onChoose, value = action.value] { onChoose(value); });
    menu->append(*item);
  }
  menu->show_all();
  button->set_popup(*menu);
  return *button;
}

}  // namespace ov
