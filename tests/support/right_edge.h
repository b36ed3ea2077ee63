#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "tests/support/ui_harness.h"

namespace ov::test {

// Shown widgets whose right edge lies past the window's, outside any container that scrolls
// sideways: what a person cannot reach. Each as its type name and right edge.
inline std::vector<std::string> pastRightEdge(UiHarness& ui) {
  std::vector<std::string> out;
  const int edge = ui.window().get_allocated_width();
  for (Gtk::Widget* widget : ui.findAll({})) {
    bool scrolls = false;
    for (Gtk::Widget* up = widget->get_parent(); up != nullptr; up = up->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      if (scroller != nullptr) {
        Gtk::PolicyType horizontal = Gtk::POLICY_NEVER, vertical = Gtk::POLICY_NEVER;
        scroller->get_policy(horizontal, vertical);
        scrolls = scrolls || horizontal != Gtk::POLICY_NEVER;
      }
    }
    if (scrolls)
      continue;
    int x = 0, y = 0;
    if (!widget->translate_coordinates(ui.window(), 0, 0, x, y))
      continue;
    const int right = x + widget->get_allocated_width();
    if (right > edge)
      out.push_back(std::string(G_OBJECT_TYPE_NAME(widget->gobj())) + " " +
                    UiHarness::textOf(*widget) + " ends at " + std::to_string(right));
  }
  return out;
}

}  // namespace ov::test
