#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;

// The profile's screens on the application's services, as managed widgets to push.
Gtk::Widget* makeProfileScreen(AppServices& services);
Gtk::Widget* makeEditProfileScreen(AppServices& services);
Gtk::Widget* makeNotificationSettingsScreen(AppServices& services);
Gtk::Widget* makeViewProfileScreen(AppServices& services, std::string userId);

}  // namespace ov
