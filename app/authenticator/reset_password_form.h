#pragma once

#include "app/authenticator/flow_field.h"
#include "app/authenticator/flow_form.h"

namespace ov {

// The flow's reset-password form: the e-mail, and a code sent to it.
class ResetPasswordForm : public FlowForm {
 public:
  explicit ResetPasswordForm(Authenticator& flow);

 private:
  void render(const AuthTexts& texts) override;
  void submit();
  async::Task<void> sendCode(std::string email);

  FlowField email_{FlowField::Kind::email};
  Gtk::Button* back_ = flowTextButton();
  async::TaskScope scope_{"ResetPasswordForm"};
};

}  // namespace ov
