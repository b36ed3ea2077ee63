#pragma once

#include "app/authenticator/flow_field.h"
#include "app/authenticator/flow_form.h"

namespace ov {

// The flow's own sign-in form, for the steps the application has no form of its own for.
class FallbackSignInForm : public FlowForm {
 public:
  FallbackSignInForm(Authenticator& flow, AuthStep step);

 private:
  void render(const AuthTexts& texts) override;
  void submit();
  async::Task<void> signIn(std::string email, std::string password);

  FlowField email_{FlowField::Kind::email};
  FlowField password_{FlowField::Kind::password};
  Gtk::Button* forgot_ = flowTextButton();
  async::TaskScope scope_{"FallbackSignInForm"};
};

// The flow's step for a sign-in's next step.
AuthStep flowStepFor(cloud::SignInStep step);

}  // namespace ov
