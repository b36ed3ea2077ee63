#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <string_view>

namespace ov::ui {

// A screen that shows one of several states at a time (empty, running, done, ...) marks the
// widgets of each state, so the layout audit can tell when two states show together.
void markExclusiveState(Gtk::Widget& widget, std::string_view group, std::string_view state);

struct ExclusiveState {
  std::string group;
  std::string state;
};
std::optional<ExclusiveState> exclusiveStateOf(const Gtk::Widget& widget);

}  // namespace ov::ui
