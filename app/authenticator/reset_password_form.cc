#include "app/authenticator/reset_password_form.h"

#include "app/authenticator/field_validation.h"
#include "cloud/auth/auth_exception.h"
#include "platform/text/trim.h"

namespace ov {

ResetPasswordForm::ResetPasswordForm(Authenticator& flow)
    : FlowForm(flow, AuthStep::resetPassword) {
  fields_.pack_start(email_, Gtk::PACK_SHRINK);
  links_.pack_start(*back_, Gtk::PACK_SHRINK);
  inputs_ = {&email_, back_};
  email_.entry().set_text(flow_.state().username());
  submit_.signal_clicked().connect([this] { submit(); });
  email_.entry().signal_activate().connect([this] {
    if (!submit_.busy())
      submit();
  });
  back_->signal_clicked().connect([this] { flow_.state().changeStep(AuthStep::signIn); });
  startRendering();
}

void ResetPasswordForm::render(const AuthTexts& texts) {
  email_.setTexts(texts.fieldTitle(AuthField::email), texts.fieldHint(AuthField::email));
  submit_.setLabel(texts.button(AuthButton::sendCode));
  setButtonText(*back_, texts.button(AuthButton::backToSignIn));
}

void ResetPasswordForm::submit() {
  std::string email(text::trim(email_.text()));
  if (!email_.check(checkEmail(*texts_, email))) {
    return;
  }
  setBusy(true);
  scope_.spawn(sendCode(email));
}

async::Task<void> ResetPasswordForm::sendCode(std::string email) {
  try {
    auto resetting = flow_.auth().resetPassword(email);
    cloud::ResetPasswordResult result = co_await resetting;
    const std::string& destination = result.codeDelivery.destination;
    showMessage(texts_->codeSent(
        destination.empty() ? std::nullopt : std::optional<std::string_view>(destination)));
    flow_.state().setUsername(email);
    flow_.state().changeStep(AuthStep::confirmResetPassword, AuthenticatorState::Values::keep);
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
    setBusy(false);
  }
}

}  // namespace ov
