#include "app/authenticator/new_password_form.h"

#include "app/authenticator/field_validation.h"
#include "cloud/auth/auth_exception.h"
#include "platform/log/log.h"

namespace ov {

NewPasswordForm::NewPasswordForm(Authenticator& flow)
    : FlowForm(flow, AuthStep::continueSignInWithNewPassword) {
  fields_.pack_start(password_, Gtk::PACK_SHRINK);
  fields_.pack_start(confirmation_, Gtk::PACK_SHRINK);
  links_.pack_start(*back_, Gtk::PACK_SHRINK);
  inputs_ = {&password_, &confirmation_, back_};
  submit_.signal_clicked().connect([this] { submit(); });
  back_->signal_clicked().connect([this] { flow_.state().changeStep(AuthStep::signIn); });
  startRendering();
}

void NewPasswordForm::render(const AuthTexts& texts) {
  password_.setTexts(texts.fieldTitle(AuthField::newPassword),
                     texts.fieldHint(AuthField::newPassword));
  password_.setPasswordRules(texts, flow_.passwordPolicy());
  confirmation_.setTexts(texts.fieldTitle(AuthField::passwordConfirmation),
                         texts.confirmPasswordPrompt());
  submit_.setLabel(texts.button(AuthButton::changePassword));
  setButtonText(*back_, texts.button(AuthButton::backToSignIn));
}

void NewPasswordForm::submit() {
  const AuthTexts& texts = *texts_;
  std::string password = password_.text();
  bool ok = password_.checkPassword(texts);
  ok = confirmation_.check(checkConfirmation(texts, password, confirmation_.text())) && ok;
  if (!ok) {
    return;
  }
  setBusy(true);
  scope_.spawn(confirm(password));
}

async::Task<void> NewPasswordForm::confirm(std::string password) {
  try {
    auto confirming = flow_.auth().confirmSignIn(password);
    cloud::SignInResult result = co_await confirming;
    if (!result.isSignedIn()) {
      log::debugOnly(std::string("Unexpected next step: ") +
                     std::string(cloud::signInStepName(result.nextStep)));
      setBusy(false);
    }
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
    setBusy(false);
  }
}

}  // namespace ov
