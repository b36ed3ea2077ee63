#pragma once

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;

// The moderation dashboard on the application's services, as a managed widget to push.
Gtk::Widget* makeModerationDashboardScreen(AppServices& services);

}  // namespace ov
