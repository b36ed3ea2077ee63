#pragma once

#include <functional>
#include <set>
#include <string>

#include "app/group_chat/groups/chat_groups_backend.h"
#include "app/group_chat/services/encryption_service.h"
#include "app/moderation/services/moderation_service.h"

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
  // The administrator check, the moderation events and a user's moderation state.
  ModerationService& moderation;
  // The chat groups screen's requests.
  ChatGroupsBackend& groupsBackend;
  // Set once the chat policy made sure of a chat profile in this run.
  bool minimalProfileEnsured = false;
  // The moderators' forum queue, for the dashboard's "Forum" button; empty: no button.
  std::function<Gtk::Widget*()> forumQueue;

  void signedOut() {
    encryption.clearAll();
    moderation.clear();
    shownWarningsForGroups.clear();
  }
};

}  // namespace ov
