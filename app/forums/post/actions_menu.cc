#include "app/forums/post/actions_menu.h"

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <memory>

#include "ui/accessible.h"
#include "ui/icon.h"

namespace ov {

Gtk::Button& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                         std::function<void(const std::string& value)> onChoose) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->set_image(*Gtk::make_managed<ui::Icon>("more_vert", iconSize, ui::palette::kTextGrey));
  ui::nameIconControl(*button, "Report, edit or delete");
  auto menu = std::make_shared<Gtk::Menu*>(nullptr);
  button->signal_clicked().connect([button, menu, actions, onChoose] {
    if (*menu == nullptr) {
      *menu = Gtk::make_managed<Gtk::Menu>();
      for (const ContentAction& action : actions) {
        auto* item = Gtk::make_managed<Gtk::MenuItem>(action.label);
        item->signal_activate().connect([onChoose, value = action.value] { onChoose(value); });
        (*menu)->append(*item);
      }
      (*menu)->attach_to_widget(*button);
      (*menu)->show_all();
    }
    (*menu)->popup_at_widget(button, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
    (*menu)->select_first(false);
  });
  return *button;
}

}  // namespace ov
