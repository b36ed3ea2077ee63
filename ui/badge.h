#pragma once

#include <gtkmm/label.h>

#include <string>

#include "ui/palette.h"

namespace ov::ui {

// A short label (11, bold, letter-spaced) in a colour, on a fill of that colour at 10 %.
class Badge : public Gtk::Label {
 public:
  Badge(const std::string& text, Rgba colour);
  void setColour(Rgba colour);
};

}  // namespace ov::ui
