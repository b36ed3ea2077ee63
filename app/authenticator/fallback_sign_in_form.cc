#include "app/authenticator/fallback_sign_in_form.h"

#include "app/authenticator/field_validation.h"
#include "cloud/auth/auth_exception.h"
#include "platform/text/trim.h"

namespace ov {

AuthStep flowStepFor(cloud::SignInStep step) {
  switch (step) {
    case cloud::SignInStep::done:
      return AuthStep::signIn;
    case cloud::SignInStep::confirmSignInWithTotpMfaCode:
      return AuthStep::confirmSignInWithTotpCode;
    case cloud::SignInStep::confirmSignInWithSmsMfaCode:
      return AuthStep::confirmSignInWithSmsCode;
    case cloud::SignInStep::confirmSignInWithOtpCode:
      return AuthStep::confirmSignInWithOtpCode;
    case cloud::SignInStep::continueSignInWithMfaSelection:
      return AuthStep::continueSignInWithMfaSelection;
    case cloud::SignInStep::continueSignInWithTotpSetup:
      return AuthStep::continueSignInWithTotpSetup;
    case cloud::SignInStep::confirmSignInWithNewPassword:
      return AuthStep::continueSignInWithNewPassword;
    case cloud::SignInStep::confirmSignInWithCustomChallenge:
      return AuthStep::confirmSignInWithCustomChallenge;
    case cloud::SignInStep::resetPassword:
      return AuthStep::resetPassword;
    case cloud::SignInStep::confirmSignUp:
      return AuthStep::confirmSignUp;
  }
  return AuthStep::signIn;
}

FallbackSignInForm::FallbackSignInForm(Authenticator& flow, AuthStep step) : FlowForm(flow, step) {
  fields_.pack_start(email_, Gtk::PACK_SHRINK);
  fields_.pack_start(password_, Gtk::PACK_SHRINK);
  links_.pack_start(*forgot_, Gtk::PACK_SHRINK);
  inputs_ = {&email_, &password_, forgot_};
  email_.entry().set_text(flow_.state().username());
  submit_.signal_clicked().connect([this] { submit(); });
  password_.entry().signal_activate().connect([this] {
    if (!submit_.busy())
      submit();
  });
  forgot_->signal_clicked().connect([this] {
    flow_.state().setUsername(std::string(text::trim(email_.text())));
    flow_.state().changeStep(AuthStep::resetPassword, AuthenticatorState::Values::keep);
  });
  startRendering();
}

void FallbackSignInForm::render(const AuthTexts& texts) {
  email_.setTexts(texts.fieldTitle(AuthField::email), texts.fieldHint(AuthField::email));
  password_.setTexts(texts.fieldTitle(AuthField::password), texts.fieldHint(AuthField::password));
  submit_.setLabel(texts.button(AuthButton::signIn));
  setButtonText(*forgot_, texts.button(AuthButton::forgotPassword));
}

void FallbackSignInForm::submit() {
  std::string email(text::trim(email_.text()));
  bool ok = email_.check(checkEmail(*texts_, email));
  ok = password_.check(checkRequired(*texts_, password_.text())) && ok;
  if (!ok) {
    return;
  }
  setBusy(true);
  scope_.spawn(signIn(email, password_.text()));
}

async::Task<void> FallbackSignInForm::signIn(std::string email, std::string password) {
  try {
    auto signingIn = flow_.auth().signIn(email, password);
    cloud::SignInResult result = co_await signingIn;
    if (!result.isSignedIn()) {
      flow_.state().setUsername(email);
      flow_.state().setPassword(password);
      flow_.state().changeStep(flowStepFor(result.nextStep), AuthenticatorState::Values::keep);
    }
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
    setBusy(false);
  }
}

}  // namespace ov
