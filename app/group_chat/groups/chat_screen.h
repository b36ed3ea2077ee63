#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>

#include "app/group_chat/groups/chat_groups_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The chat groups: panel communities, the groups the user can see, private groups with invite
// codes; a group opens its chat room through `roomScreen`.
class ChatScreen : public Gtk::Box {
 public:
  ChatScreen(ChatGroupsModel::Dependencies dependencies,
             std::function<Gtk::Widget*(const ChatGroup&)> roomScreen);

  ChatGroupsModel& model() { return *model_; }

 private:
  void render();
  void showNotice(const ChatGroupsNotice& notice);
  void openRoom(const ChatGroup& group);
  void showCreateDialog();
  void showJoinDialog();
  void showInviteCode(const ChatGroup& group);
  Gtk::Widget& groupRow(const ChatGroup& group, bool panel);
  Gtk::Widget& eligibleCard(const ChatGroup& group);
  Gtk::Widget& statsRow(const std::string& groupId);
  std::string statsText(const std::string& groupId) const;

  std::function<Gtk::Widget*(const ChatGroup&)> roomScreen_;
  std::unique_ptr<ChatGroupsModel> model_;
  ui::AppBar appBar_{"Chat Groups"};
  Gtk::Stack body_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 8};
  bool renderQueued_ = false;
};

}  // namespace ov
