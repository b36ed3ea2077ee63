#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ov::ui {

// Makes gtkmm usable in a process whose GTK was started elsewhere (the host), and installs the
// theme. Safe to call more than once.
void initToolkit();

// Where the toolkit finds its pictures: by default share/orvanta/assets beside the program.
void setAssetRoot(std::string root);
std::string assetPath(std::string_view relative);

}  // namespace ov::ui
