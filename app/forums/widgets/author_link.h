#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

namespace ov {

// An author's display name in teal that opens the author's forum profile.
Gtk::Button& authorLink(const std::string& name, std::function<void()> onOpen);

}  // namespace ov
