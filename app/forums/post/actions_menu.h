#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forums/post/content_actions.h"

namespace ov {

// The three-dots button of a post or comment; it opens a menu of the entries (made at the first
// use, so a long thread does not make a menu per comment) and `onChoose` gets the value.
Gtk::Button& actionsMenu(const std::vector<ContentAction>& actions, int iconSize,
                         std::function<void(const std::string& value)> onChoose);

}  // namespace ov
