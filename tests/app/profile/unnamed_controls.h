#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <string>
#include <vector>

#include "tests/support/ui_harness.h"
#include "ui/accessible.h"

namespace ov::testing {

// Shown controls a keyboard reaches that a screen reader would read without a name, as
// "type name" lines.
inline std::vector<std::string> unnamedControls(test::UiHarness& ui) {
  std::vector<std::string> unnamed;
  for (Gtk::Widget* widget : ui.findAll({})) {
    // Scroll panes only pass the focus on, as in the accessibility bus's check.
    if (dynamic_cast<Gtk::ScrolledWindow*>(widget) != nullptr)
      continue;
    if (widget->get_can_focus() && ui::accessibleName(*widget).empty())
      unnamed.push_back(G_OBJECT_TYPE_NAME(widget->gobj()) + (" " + widget->get_name()));
  }
  return unnamed;
}

}  // namespace ov::testing
