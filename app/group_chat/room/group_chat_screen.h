#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/message_list_view.h"
#include "app/group_chat/room/room_composer.h"
#include "ui/app_bar.h"
#include "ui/search_field.h"

namespace ov {

struct AlmanixContext;

// One chat room, pushed by the chat groups screen for one group: app bar with the online count,
// search, day jump and group menu; the encryption banner; the search bar; the message list; and
// the composer. All logic is the ChatRoomController's.
class GroupChatScreen : public Gtk::Box {
 public:
  struct Services {
    ChatRoomDependencies room;
    const AlmanixContext* almanix = nullptr;  // none: no supplement chips or insertion
    // The sender avatar (a managed widget); none: no avatars.
    std::function<Gtk::Widget*(const std::string& userId,
                               const std::optional<ChatUserProfile>& profile)>
        avatar;
    // The profile screen of a chat user (a managed widget).
    std::function<Gtk::Widget*(const std::string& userId)> profileScreen;
    // Runs work that outlives the room.
    std::function<void(async::Task<void>)> detach;
  };

  GroupChatScreen(Services services, ChatGroup group);
  ~GroupChatScreen() override;

  ChatRoomController& controller() { return *room_; }
  MessageListView& list() { return *list_; }
  RoomComposer& composer() { return *composer_; }
  ui::SearchField& searchField() { return searchField_; }

 protected:
  void on_map() override;

 private:
  void render();
  void renderOnce();
  void buildAppBar();
  void buildMenu();
  void showSnack(const RoomSnack& snack);
  void showModerationDialog(const RoomDialog& dialog);
  void showMessageOptions(const Message& message, bool own);
  void showReportDialog(const Message& message);
  void pickDate();
  void closeRoom();
  void openProfile(const std::string& userId);
  async::Task<bool> confirmLeave();
  async::Task<std::optional<GroupMember>> chooseNewOwner(std::vector<GroupMember> members);
  async::Task<bool> confirmDeleteGroup();

  Services services_;
  std::unique_ptr<ChatRoomController> room_;
  std::unique_ptr<RoomRowHooks> hooks_;
  bool started_ = false;
  bool closing_ = false;
  ui::AppBar appBar_;
  Gtk::Label online_;
  Gtk::Label unread_;
  Gtk::Button* searchButton_ = nullptr;
  Gtk::MenuButton menuButton_;
  Gtk::Stack body_;
  Gtk::Spinner loading_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box banner_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box searchBar_{Gtk::ORIENTATION_HORIZONTAL, 6};
  ui::SearchField searchField_{"Search messages..."};
  Gtk::Spinner searchSpinner_;
  Gtk::Label searchPosition_;
  Gtk::Button searchUp_;
  Gtk::Button searchDown_;
  Gtk::ToggleButton scope_;
  MessageListView* list_ = nullptr;
  RoomComposer* composer_ = nullptr;
  bool renderingScope_ = false;
  bool rendering_ = false;
  bool renderAgain_ = false;
  bool wasSearching_ = false;
  bool shownMuted_ = false;
  std::optional<bool> menuMuted_;
  std::optional<bool> menuCreator_;
  async::TaskScope tasks_{"GroupChatScreen"};
};

}  // namespace ov
