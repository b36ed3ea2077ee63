#pragma once

#include <functional>
#include <set>
#include <string>

#include "app/group_chat/services/encryption_service.h"

namespace Gtk {
class Widget;
}

namespace ov {

class ChatGroup;

// What the chat groups, the chat room and the moderation screens share: the one key cache of
// the process, what the rooms remember for the session and the routes between the screens.
// Everything a user's session added is emptied when the user signs out (`signedOut`).
struct GroupChatContext {
  EncryptionService& encryption;
  // Groups whose moderator-warning dialog was shown in this session, across all rooms.
  std::set<std::string> shownWarningsForGroups;
  // The chat room of a group, as a managed widget to push; set by the room's module. Empty: the
  // groups screen opens nothing.
  std::function<Gtk::Widget*(const ChatGroup& group)> roomScreen;

  void signedOut() {
    encryption.clearAll();
    shownWarningsForGroups.clear();
  }
};

}  // namespace ov
