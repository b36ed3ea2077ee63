#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>

#include <functional>

#include "app/group_chat/room/chat_room_controller.h"

namespace ov {

// The lower edge of the room: the mention suggestions, the reply banner, the typing line and the
// input row ("Insert supplement", the message field, send). Enter in the field sends.
class RoomComposer : public Gtk::Box {
 public:
  RoomComposer(ChatRoomController& room, std::function<void()> onInsertSupplement);

  void render();
  // The room replaced the text (a send, a mention, a supplement); `caret` in bytes.
  void replaceText(const std::string& text, std::size_t caret);
  Gtk::Entry& entry() { return entry_; }
  Gtk::ListBox& suggestions() { return suggestions_; }
  Gtk::Button& sendButton() { return send_; }

 private:
  void onEdited();
  void renderSuggestions();
  void renderReplyBanner();
  bool onEntryKey(GdkEventKey* event);

  ChatRoomController& room_;
  bool replacing_ = false;
  std::vector<MentionableUser> shownSuggestions_;
  std::optional<std::string> shownReply_;
  Gtk::ListBox suggestions_;
  Gtk::Box replyBanner_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label replyTitle_;
  Gtk::Label replyText_;
  Gtk::Button replyClose_;
  Gtk::Label typing_;
  Gtk::Box inputRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button supplement_;
  Gtk::Entry entry_;
  Gtk::Button send_;
};

}  // namespace ov
