#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/authenticator/authenticator.h"
#include "app/authenticator/busy_button.h"
#include "platform/async/task_scope.h"
#include "ui/wrapped_label.h"

namespace ov {

// The application's form for the confirm-sign-up step: the e-mail and the code we e-mailed,
// then straight into the application when the flow holds the password.
class ConfirmAccountForm : public Gtk::Box {
 public:
  explicit ConfirmAccountForm(Authenticator& flow);

 private:
  void render();
  std::string email() const;
  void confirm();
  void resend();
  async::Task<void> confirmWith(std::string email, std::string code);
  async::Task<void> resendTo(std::string email);
  void toSignIn(std::optional<std::string> message = std::nullopt);
  void setBusy(bool busy);

  Authenticator& flow_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> info_;
  Gtk::Label title_;
  ui::WrappedLabel intro_{Glib::ustring(), Pango::WRAP_WORD};
  Gtk::Label emailLabel_;
  Gtk::Entry emailField_;
  Gtk::Label codeLabel_;
  Gtk::Entry codeField_;
  ui::WrappedLabel errorLabel_{Glib::ustring(), Pango::WRAP_WORD};
  ui::WrappedLabel infoLabel_{Glib::ustring(), Pango::WRAP_WORD};
  BusyButton confirm_;
  Gtk::Button resend_;
  Gtk::Button back_;
  async::TaskScope scope_{"ConfirmAccountForm"};
};

}  // namespace ov
