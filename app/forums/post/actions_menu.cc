#include "app/forums/post/actions_menu.h"

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "ui/accessible.h"
#include "ui/icon.h"

namespace ov {

Gtk::MenuButton& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                             std::function<void(const std::string& value)> onChoose) {
  auto* button = Gtk::make_managed<Gtk::MenuButton>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->set_image(*Gtk::make_managed<ui::Icon>("more_vert", iconSize, ui::palette::kTextGrey));
  ui::nameIconControl(*button, "Report, edit or delete");
  auto* menu = Gtk::make_managed<Gtk::Menu>();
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
