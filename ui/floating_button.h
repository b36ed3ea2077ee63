#pragma once

#include <gtkmm/button.h>

#include <string>

#include "ui/icon.h"

namespace ov::ui {

// An extended floating action button: an icon and a bold label on a pill of the theme's colour,
// for the bottom right corner of a page, in a Gtk::Overlay over the page's body, which leaves
// kFloatingButtonRoom below its end to scroll clear of it. Named by its label for screen readers.
class FloatingButton : public Gtk::Button {
 public:
  FloatingButton(const std::string& icon, const std::string& label);

  void setLabel(const std::string& label);

 private:
  Icon icon_;
};

// The room a body leaves under its end for a floating button.
inline constexpr int kFloatingButtonRoom = 128;

}  // namespace ov::ui
