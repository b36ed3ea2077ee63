#pragma once

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;

// The watch link screen on the application's services: for one genome, or with the picker.
Gtk::Widget* makeGarminWatchScreen(AppServices& services, std::optional<std::string> custID);

}  // namespace ov
