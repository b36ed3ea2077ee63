#pragma once

#include <gtkmm/box.h>

#include <optional>

#include "ui/palette.h"

namespace ov::ui {

struct CardStyle {
  Rgba background = palette::kWhite;
  Rgba border = palette::kBorder;
  int borderWidth = 1;
  int radius = 14;
  int inset = 16;
};

// A box with a border and rounded corners around one child (a managed widget).
class Card : public Gtk::Box {
 public:
  explicit Card(CardStyle style = {});
  Card(Gtk::Widget& child, CardStyle style = {});
  void setStyle(const CardStyle& style);
};

// CSS declarations for a card style (also used by other boxes that look like cards).
std::string cardCss(const CardStyle& style);

}  // namespace ov::ui
