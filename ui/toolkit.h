#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ov::ui {

// Makes gtkmm usable in a process whose GTK was started elsewhere (the host), and installs the
// theme. Safe to call more than once.
void initToolkit();

// Path of a shipped picture in the asset bundle (which may not hold it).
std::string assetPath(std::string_view relative);

}  // namespace ov::ui
