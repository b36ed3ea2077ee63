#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forums/post/content_actions.h"

namespace ov {

// The three-dots menu button of a post or comment: a menu of the entries, and `onChoose` gets the
// chosen value.
Gtk::Button& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                         std::function<void(const std::string& value)> onChoose);

}  // namespace ov
