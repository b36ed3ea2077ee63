#pragma once

#include <functional>

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;
class ChatGroup;

// The chat room of a group on the application's services, as the groups screen opens it (a
// managed widget). Work that outlives a room (its closing presence update) runs on the route.
std::function<Gtk::Widget*(const ChatGroup& group)> chatRoomRoute(AppServices& services);

}  // namespace ov
