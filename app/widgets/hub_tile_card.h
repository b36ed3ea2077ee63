#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/icon.h"

namespace ov {

// What one tile of the genome hub shows.
struct HubTileLook {
  std::string title;
  std::string icon;  // a Material icon name
  std::optional<std::string> subtitle;
  std::optional<std::string> badge;
  bool external = false;
  bool locked = false;
  // The word a screen reader says for a locked tile, in the interface's language.
  std::string lockedWord = "locked";
};

// What a screen reader reads for the tile: title, badge, locked state, subtitle.
std::string hubTileAccessibleName(const HubTileLook& look);

// The flat card of one hub tile; the whole card is one tap target and one focusable item.
class HubTileCard : public Gtk::Button {
 public:
  HubTileCard(const HubTileLook& look, std::function<void()> onTap);

  const HubTileLook& look() const { return look_; }
  // The trailing icon's name: open_in_new, lock or chevron_right.
  const std::string& trailingIcon() const { return trailing_.iconName(); }

 private:
  HubTileLook look_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Box square_;
  ui::Icon icon_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 3};
  Gtk::Box titleLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  ui::Icon trailing_;
};

// "BETA" is deep purple; every other badge text dark teal.
ui::Rgba hubBadgeColour(const std::string& text);

}  // namespace ov
