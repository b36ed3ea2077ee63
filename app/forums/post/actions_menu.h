#pragma once

#include <gtkmm/menubutton.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forums/post/content_actions.h"

namespace ov {

// The three-dots button of a post or comment with its entries; `onChoose` gets
// the value.
Gtk::MenuButton& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                             std::function<void(const std::string& value)> onChoose);

}  // namespace ov
