#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>

#include "app/group_chat/policy/chat_policy_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The chat policy gate in front of the group chats; accepting replaces it with the chat groups
// screen that `chatScreen` makes.
class ChatPolicyScreen : public Gtk::Box {
 public:
  ChatPolicyScreen(bool askAge, ChatPolicyModel::Dependencies dependencies,
                   std::function<Gtk::Widget*()> chatScreen);

  ChatPolicyModel& model() { return *model_; }

 private:
  void render();
  void accepted();

  std::function<Gtk::Widget*()> chatScreen_;
  std::unique_ptr<ChatPolicyModel> model_;
  ui::AppBar appBar_{"Orvanta Chat Policy"};
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::CheckButton ageBox_;
  Gtk::CheckButton termsBox_;
  Gtk::Button accept_;
  Gtk::Stack acceptFace_;
  Gtk::Label acceptLabel_{"Accept and Continue"};
  Gtk::Spinner spinner_;
  Gtk::Label error_;
};

}  // namespace ov
