#pragma once

#include "app/authenticator/flow_field.h"
#include "app/authenticator/flow_form.h"

namespace ov {

// The sign-in of an account with a temporary password: the user chooses a new password, which
// answers the pending sign-in.
class NewPasswordForm : public FlowForm {
 public:
  explicit NewPasswordForm(Authenticator& flow);

 private:
  void render(const AuthTexts& texts) override;
  void submit();
  async::Task<void> confirm(std::string password);

  FlowField password_{FlowField::Kind::password};
  FlowField confirmation_{FlowField::Kind::password};
  Gtk::Button* back_ = flowTextButton();
  async::TaskScope scope_{"NewPasswordForm"};
};

}  // namespace ov
