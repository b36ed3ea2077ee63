#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <functional>
#include <optional>
#include <string>

#include "app/profile/avatar_circle.h"
#include "app/profile/chat_user_profile_service.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"

namespace ov {

// One chat user's public profile: picture or initials, handle, display name, biography, gender
// and membership month; the own profile offers the editor and reloads after a save.
class ViewProfileScreen : public Gtk::Box {
 public:
  ViewProfileScreen(std::string userId, ChatUserProfileService& profiles, http::Client& http,
                    std::function<Gtk::Widget*()> editor);

  bool isOwnProfile() const { return own_; }
  const std::optional<ChatUserProfile>& profile() const { return profile_; }

 private:
  async::Task<void> load();
  void render();
  Gtk::Widget& content();
  Gtk::Widget& noProfile();
  async::Task<void> loadAvatar(std::string url);

  std::string userId_;
  ChatUserProfileService& profiles_;
  http::Client& http_;
  std::function<Gtk::Widget*()> editor_;
  bool loading_ = true;
  bool own_ = false;
  std::optional<ChatUserProfile> profile_;
  std::optional<std::string> avatarUrl_;
  ui::AppBar appBar_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
  AvatarCircle* avatar_ = nullptr;
  async::TaskScope pictures_{"ViewProfile picture"};
  async::TaskScope scope_{"ViewProfile"};
};

// The small avatar beside a chat sender: the picture of the profile's avatar (its signed address
// fetched first when none is at hand), the initial until then and when there is none.
class UserAvatar : public AvatarCircle {
 public:
  UserAvatar(std::string userId, double radius, std::optional<ChatUserProfile> profile,
             ChatUserProfileService& profiles, http::Client& http);

 private:
  std::string initial_;
  async::TaskScope scope_{"UserAvatar"};
};

}  // namespace ov
