#pragma once

#include "app/authenticator/flow_field.h"
#include "app/authenticator/flow_form.h"

namespace ov {

// The flow's confirm-reset-password form: the code sent by e-mail and the new password twice.
class ConfirmResetPasswordForm : public FlowForm {
 public:
  explicit ConfirmResetPasswordForm(Authenticator& flow);

 private:
  void render(const AuthTexts& texts) override;
  void submit();
  async::Task<void> confirm(std::string username, std::string password, std::string code);

  FlowField code_{FlowField::Kind::code};
  FlowField password_{FlowField::Kind::password};
  FlowField confirmation_{FlowField::Kind::password};
  Gtk::Button* back_ = flowTextButton();
  async::TaskScope scope_{"ConfirmResetPasswordForm"};
};

}  // namespace ov
