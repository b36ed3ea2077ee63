#include "app/authenticator/sign_up_form.h"

#include "app/authenticator/field_validation.h"
#include "cloud/auth/auth_exception.h"
#include "platform/text/trim.h"

namespace ov {

SignUpForm::SignUpForm(Authenticator& flow) : FlowForm(flow, AuthStep::signUp) {
  fields_.pack_start(email_, Gtk::PACK_SHRINK);
  fields_.pack_start(password_, Gtk::PACK_SHRINK);
  fields_.pack_start(confirmation_, Gtk::PACK_SHRINK);
  inputs_ = {&email_, &password_, &confirmation_};
  email_.entry().set_text(flow_.state().username());
  submit_.signal_clicked().connect([this] { submit(); });
  confirmation_.entry().signal_activate().connect([this] {
    if (!submit_.busy())
      submit();
  });
  startRendering();
}

void SignUpForm::render(const AuthTexts& texts) {
  email_.setTexts(texts.fieldTitle(AuthField::email), texts.fieldHint(AuthField::email));
  password_.setTexts(texts.fieldTitle(AuthField::password), texts.fieldHint(AuthField::password));
  confirmation_.setTexts(texts.fieldTitle(AuthField::passwordConfirmation),
                         texts.confirmPasswordPrompt());
  password_.setPasswordRules(texts, flow_.passwordPolicy());
  submit_.setLabel(texts.button(AuthButton::signUp));
}

void SignUpForm::submit() {
  const AuthTexts& texts = *texts_;
  std::string email(text::trim(email_.text()));
  std::string password = password_.text();
  bool ok = email_.check(checkEmail(texts, email));
  ok = password_.checkPassword(texts) && ok;
  ok = confirmation_.check(checkConfirmation(texts, password, confirmation_.text())) && ok;
  if (!ok) {
    return;
  }
  setBusy(true);
  scope_.spawn(signUp(email, password));
}

async::Task<void> SignUpForm::signUp(std::string email, std::string password) {
  try {
    auto signingUp = flow_.auth().signUp(email, password, email);
    cloud::SignUpResult result = co_await signingUp;
    flow_.state().setUsername(email);
    flow_.state().setPassword(password);
    if (result.isSignUpComplete) {
      flow_.state().changeStep(AuthStep::signIn, AuthenticatorState::Values::keep);
    } else {
      if (result.codeDelivery) {
        showMessage(texts_->codeSent(
            result.codeDelivery->destination.empty()
                ? std::nullopt
                : std::optional<std::string_view>(result.codeDelivery->destination)));
      }
      flow_.state().changeStep(AuthStep::confirmSignUp, AuthenticatorState::Values::keep);
    }
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
    setBusy(false);
  }
}

}  // namespace ov
