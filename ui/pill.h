#pragma once

#include <gtkmm/box.h>

#include "ui/palette.h"

namespace ov::ui {

struct PillStyle {
  Rgba fill = palette::kWhite;
  Rgba border = palette::kTeal.withAlpha(0.35);
  int paddingX = 10;
  int paddingY = 4;
  int radius = 9999;  // fully round ends
  int spacing = 6;
};

// A row in a rounded, filled and outlined shape, as narrow as its content.
class Pill : public Gtk::Box {
 public:
  explicit Pill(PillStyle style = {});
  void setStyle(const PillStyle& style);
};

}  // namespace ov::ui
