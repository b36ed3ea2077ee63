#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/textview.h>

#include <functional>
#include <optional>

#include "app/profile/avatar_circle.h"
#include "app/profile/edit_profile_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// Chooses a picture file for the avatar: its path, none when the user cancelled.
using PictureChooser = std::function<async::Task<std::optional<std::string>>(Gtk::Widget& anchor)>;

// The editor of the signed-in user's chat profile: picture, user name with its live check,
// display name, biography and the gender from the genetic profile. Closes itself with true
// after a successful save.
class EditProfileScreen : public Gtk::Box {
 public:
  EditProfileScreen(EditProfileModel::Dependencies dependencies, http::Client& http,
                    PictureChooser chooser);

  EditProfileModel& model() { return model_; }

 private:
  void render();
  void renderAvatar();
  void renderUsername();
  void pickImage();
  async::Task<void> choosePicture();
  async::Task<void> loadAvatar(std::string url);
  void build();

  EditProfileModel model_;
  http::Client& http_;
  PictureChooser chooser_;
  ui::AppBar appBar_{"Edit Chat Profile"};
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 720};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::Button avatarButton_;
  AvatarCircle avatar_{{.radius = 60,
                        .background = ui::palette::kGrey,
                        .foreground = ui::palette::kWhite,
                        .fontSize = 40}};
  Gtk::Entry username_;
  Gtk::Label usernameError_;
  Gtk::Label usernameMark_;
  Gtk::Box usernameHint_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label usernameRules_;
  Gtk::Entry displayName_;
  Gtk::TextView bio_;
  Gtk::Label bioCount_;
  Gtk::Box genderBox_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label genderText_;
  Gtk::Button* saveButton_ = nullptr;
  std::string avatarShown_;
  bool built_ = false;
  async::TaskScope scope_{"EditProfileScreen"};
};

}  // namespace ov
