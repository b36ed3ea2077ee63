#pragma once

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/icon.h"

namespace ov {

// A globe button whose menu pins the interface to one of the twelve languages or lets it follow
// the system. It must sit below a LocalizationScope.
class LanguageMenuButton : public Gtk::MenuButton {
 public:
  LanguageMenuButton();

 protected:
  void on_toggled() override;

 private:
  void render();
  void fillMenu();

  // The choice as it was when the button last rendered, which is what the menu marks.
  std::optional<std::string> chosenAtRender_;
  ui::Icon icon_{"language"};
  Gtk::Menu menu_;
  std::vector<std::unique_ptr<Gtk::CheckMenuItem>> items_;
};

}  // namespace ov
