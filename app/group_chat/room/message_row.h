#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/message_content_view.h"

namespace ov {

// What the rows of the room need besides the room itself.
struct RoomRowHooks {
  ChatRoomController& room;
  // The small avatar of a sender (a managed widget).
  std::function<Gtk::Widget*(const std::string& userId,
                             const std::optional<ChatUserProfile>& profile)>
      avatar;
  std::function<void(const std::string& userId)> openProfile;
  std::function<void(const Message& message, bool own)> showOptions;
  MessageContentView::Actions content;
};

// One entry of the message list: the reply preview of a reply, the bubble (sender, text, time,
// read tick), the thread badge and, while open, the thread's replies. It draws again only when
// what it shows has changed.
class MessageRow : public Gtk::Box {
 public:
  MessageRow(RoomRowHooks& hooks, std::string messageId);

  void update(const Message& message);
  const std::string& messageId() const { return messageId_; }
  // The bubble's text view, for tests.
  MessageContentView* content() const { return content_; }

 private:
  std::string signature(const Message& message);
  void build(const Message& message);
  Gtk::Widget* replyPreview(const std::string& parentId, bool own);
  Gtk::Widget* bubble(const Message& message, bool own);
  Gtk::Widget* senderLine(const Message& message);
  Gtk::Widget* threadBadge(const Message& message);
  Gtk::Widget* expandedReplies(const std::string& parentId, bool ownParent, int depth);
  Gtk::Widget* compactReply(const Message& reply, bool own);

  RoomRowHooks& hooks_;
  std::string messageId_;
  std::string signature_;
  MessageContentView* content_ = nullptr;
};

// The sender's name as a bubble shows it: user name, e-mail prefix, display name, "Unknown".
std::string senderName(const std::string& userId, const std::optional<ChatUserProfile>& profile);

}  // namespace ov
