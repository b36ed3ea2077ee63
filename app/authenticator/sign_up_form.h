#pragma once

#include "app/authenticator/flow_field.h"
#include "app/authenticator/flow_form.h"

namespace ov {

// The flow's sign-up form: e-mail, password and its confirmation, checked against the policy.
class SignUpForm : public FlowForm {
 public:
  explicit SignUpForm(Authenticator& flow);

 private:
  void render(const AuthTexts& texts) override;
  void submit();
  async::Task<void> signUp(std::string email, std::string password);

  FlowField email_{FlowField::Kind::email};
  FlowField password_{FlowField::Kind::password};
  FlowField confirmation_{FlowField::Kind::password};
  async::TaskScope scope_{"SignUpForm"};
};

}  // namespace ov
