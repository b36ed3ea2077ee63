#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <string>

#include "app/l10n/app_localizations.h"
#include "app/profile/profile_model.h"
#include "platform/async/task_scope.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// Where the profile screen's cards lead.
struct ProfileRoutes {
  std::function<Gtk::Widget*()> chatProfile;    // the chat profile editor
  std::function<Gtk::Widget*()> notifications;  // the notification settings
};

// The signed-in login's own account: e-mail, two-factor sign-in, language, the chat profile
// (testers), notification settings, sign-out and the version line. Texts come from the catalogue.
class ProfileScreen : public Gtk::Box {
 public:
  ProfileScreen(ProfileModel::Dependencies dependencies, ProfileRoutes routes);

  ProfileModel& model() { return *model_; }

 private:
  void render();
  void renderSecurity();
  void renderLanguage();
  void buildContent();
  Gtk::Widget& statusSection();
  Gtk::Widget& setupSection();
  async::Task<void> confirmDisable();
  void show(const ProfileMessage& message);
  std::string messageText(const ProfileMessage& message) const;
  void push(Gtk::Widget* page);

  ProfileRoutes routes_;
  std::unique_ptr<ProfileModel> model_;
  const AppLocalizations* texts_ = nullptr;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 720};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::Box security_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label languageChoice_;
  Gtk::Entry* codeEntry_ = nullptr;
  std::string securityShape_;
  std::string contentShape_;
  async::TaskScope scope_{"ProfileScreen"};
};

}  // namespace ov
