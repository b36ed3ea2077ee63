#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "app/authenticator/busy_button.h"
#include "app/forums/terms/forum_policy_model.h"
#include "app/forums/widgets/narrowable.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The forum terms with the age and terms boxes and the forum name; in the rename-only mode the
// name alone. A full acceptance replaces this screen with the forums home that `forumsHome`
// makes; a rename closes it with true.
class ForumPolicyScreen : public Gtk::Box {
 public:
  ForumPolicyScreen(std::unique_ptr<ForumPolicyModel> model, std::string termsText,
                    std::function<Gtk::Widget*()> forumsHome);

  ForumPolicyModel& model() { return *model_; }
  Gtk::Entry& nameField() { return name_; }

 private:
  void buildNameField();
  void render();
  void finished(ForumPolicyModel::Outcome outcome);

  std::unique_ptr<ForumPolicyModel> model_;
  std::function<Gtk::Widget*()> forumsHome_;
  ui::AppBar appBar_;
  Gtk::ScrolledWindow scroller_;
  Narrowable narrowable_;
  ui::BoundedWidth bounded_{1.0, 720};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::Entry name_;
  Gtk::Label prefilledNote_;
  Gtk::Label nameError_;
  Gtk::Button usePrefix_;
  Gtk::CheckButton ageBox_{"I confirm that I am 13 years of age or older"};
  Gtk::CheckButton termsBox_{
      "I accept the forum terms of use and understand that my posts are not private"};
  BusyButton submit_;
  // The model is filling the name field: not the user's typing.
  bool settingName_ = false;
};

}  // namespace ov
