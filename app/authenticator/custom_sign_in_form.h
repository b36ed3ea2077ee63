#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>

#include "app/authenticator/authenticator.h"
#include "app/authenticator/busy_button.h"
#include "platform/async/task_scope.h"
#include "ui/icon.h"

namespace ov {

// The application's form for the sign-in step: e-mail and password, then an authenticator-app
// code when the account asks for one.
class CustomSignInForm : public Gtk::Box {
 public:
  explicit CustomSignInForm(Authenticator& flow);

  // The last e-mail typed or taken over from the flow, for the life of the process.
  static std::string& rememberedEmail();

  bool needsCode() const { return needsCode_; }
  bool busy() const { return busy_; }

 private:
  void render();
  void attemptSignIn();
  void confirmSignInWithCode();
  async::Task<void> signIn(std::string email, std::string password);
  async::Task<void> confirmCode(std::string code);
  void setBusy(bool busy);
  void showMessage(const std::string& text);

  Authenticator& flow_;
  bool needsCode_ = false;
  bool busy_ = false;
  bool showPassword_ = false;
  Gtk::Label emailLabel_;
  Gtk::Entry email_;
  Gtk::Label passwordLabel_;
  Gtk::Box passwordRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Entry password_;
  Gtk::Button eye_;
  ui::Icon eyeIcon_;
  Gtk::Box codeBox_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label codeLabel_;
  Gtk::Entry code_;
  BusyButton main_;
  Gtk::Button forgot_;
  async::TaskScope scope_{"CustomSignInForm"};
};

}  // namespace ov
