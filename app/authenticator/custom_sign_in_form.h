#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>

#include "app/authenticator/authenticator.h"
#include "app/authenticator/busy_button.h"
#include "app/authenticator/sign_in_form_model.h"
#include "ui/icon.h"

namespace ov {

// The application's form for the sign-in step, drawn from its model.
class CustomSignInForm : public Gtk::Box {
 public:
  explicit CustomSignInForm(Authenticator& flow);

  bool needsCode() const { return model_.state().needsCode; }
  bool busy() const { return model_.state().busy; }

 private:
  void render();
  void submit();
  void showNotice(const SignInNotice& notice);

  Gtk::Label emailLabel_;
  Gtk::Entry email_;
  Gtk::Label passwordLabel_;
  Gtk::Box passwordRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Entry password_;
  Gtk::Button eye_;
  ui::Icon eyeIcon_;
  Gtk::Label passwordError_;
  Gtk::Box codeBox_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label codeLabel_;
  Gtk::Entry code_;
  Gtk::Label codeError_;
  BusyButton main_;
  Gtk::Button forgot_;
  bool codeFocused_ = false;       // the code field got the focus once when it appeared
  Gtk::Entry* refocus_ = nullptr;  // the field a failed attempt sends the user back to
  // Last: its running sign-in ends before the widgets go.
  SignInFormModel model_;
};

}  // namespace ov
