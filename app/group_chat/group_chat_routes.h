#pragma once

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;

// The group chat screens on the application's services, as managed widgets to push.
Gtk::Widget* makeChatScreen(AppServices& services);
Gtk::Widget* makeChatPolicyScreen(AppServices& services, bool askAge);

}  // namespace ov
