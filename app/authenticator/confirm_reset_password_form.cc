#include "app/authenticator/confirm_reset_password_form.h"

#include "app/authenticator/field_validation.h"
#include "cloud/auth/auth_exception.h"
#include "platform/text/trim.h"

namespace ov {

ConfirmResetPasswordForm::ConfirmResetPasswordForm(Authenticator& flow)
    : FlowForm(flow, AuthStep::confirmResetPassword) {
  fields_.pack_start(code_, Gtk::PACK_SHRINK);
  fields_.pack_start(password_, Gtk::PACK_SHRINK);
  fields_.pack_start(confirmation_, Gtk::PACK_SHRINK);
  links_.pack_start(*back_, Gtk::PACK_SHRINK);
  inputs_ = {&code_, &password_, &confirmation_, back_};
  submit_.signal_clicked().connect([this] { submit(); });
  back_->signal_clicked().connect([this] { flow_.state().changeStep(AuthStep::signIn); });
  startRendering();
}

void ConfirmResetPasswordForm::render(const AuthTexts& texts) {
  code_.setTexts(texts.fieldTitle(AuthField::verificationCode),
                 texts.fieldHint(AuthField::verificationCode));
  password_.setTexts(texts.fieldTitle(AuthField::newPassword),
                     texts.fieldHint(AuthField::newPassword));
  password_.setPasswordRules(texts, flow_.passwordPolicy());
  confirmation_.setTexts(texts.fieldTitle(AuthField::passwordConfirmation),
                         texts.confirmPasswordPrompt());
  submit_.setLabel(texts.button(AuthButton::submit));
  setButtonText(*back_, texts.button(AuthButton::backToSignIn));
}

void ConfirmResetPasswordForm::submit() {
  const AuthTexts& texts = *texts_;
  std::string code(text::trim(code_.text()));
  std::string password = password_.text();
  bool ok = code_.check(checkRequired(texts, code));
  ok = password_.checkPassword(texts) && ok;
  ok = confirmation_.check(checkConfirmation(texts, password, confirmation_.text())) && ok;
  if (!ok) {
    return;
  }
  setBusy(true);
  scope_.spawn(confirm(flow_.state().username(), password, code));
}

async::Task<void> ConfirmResetPasswordForm::confirm(std::string username, std::string password,
                                                    std::string code) {
  try {
    auto confirming = flow_.auth().confirmResetPassword(username, password, code);
    co_await confirming;
    flow_.state().setPassword({});
    flow_.state().changeStep(AuthStep::signIn, AuthenticatorState::Values::keep);
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
    setBusy(false);
  }
}

}  // namespace ov
