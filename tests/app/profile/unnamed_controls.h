#pragma once

#include <atk/atk.h>
#include <gtkmm/widget.h>

#include <string>
#include <vector>

#include "tests/support/control_names.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"

namespace ov::testing {

// Shown controls a keyboard reaches (a scroll pane with no control in it among them) and shown
// value displays (progress bars) that a screen reader would read without a name, as "type name"
// lines.
inline std::vector<std::string> unnamedControls(test::UiHarness& ui) {
  std::vector<std::string> unnamed;
  for (Gtk::Widget* widget : ui.findAll({})) {
    const char* role = atk_role_get_name(atk_object_get_role(widget->get_accessible()->gobj()));
    const bool needed = widget->get_can_focus() || needsName(role ? role : "", false);
    if (needed && ui::accessibleName(*widget).empty())
      unnamed.push_back(G_OBJECT_TYPE_NAME(widget->gobj()) + (" " + widget->get_name()));
  }
  return unnamed;
}

}  // namespace ov::testing
