#include "app/authenticator/sign_in_form_model.h"

#include "cloud/auth/auth_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

std::string& SignInFormModel::rememberedEmail() {
  static std::string email;
  return email;
}

SignInFormModel::SignInFormModel(AuthenticatorState& flow, SignInRequests requests)
    : flow_(flow), requests_(std::move(requests)) {
  std::string fromFlow(text::trim(flow_.username()));
  if (!fromFlow.empty())
    rememberedEmail() = fromFlow;
}

void SignInFormModel::emailChanged(const std::string& text) {
  std::string email(text::trim(text));
  rememberedEmail() = email;
  flow_.setUsername(std::move(email));
}

void SignInFormModel::togglePassword() {
  state_.showPassword = !state_.showPassword;
  if (onChanged)
    onChanged();
}

void SignInFormModel::submit(const std::string& email, const std::string& password,
                             const std::string& code) {
  if (state_.busy)
    return;
  if (state_.needsCode)
    confirmSignInWithCode(code);
  else
    attemptSignIn(email, password);
}

void SignInFormModel::attemptSignIn(const std::string& email, std::string password) {
  setBusy(true);
  scope_.spawn(signIn(std::string(text::trim(email)), std::move(password)));
}

void SignInFormModel::confirmSignInWithCode(const std::string& code) {
  setBusy(true);
  scope_.spawn(confirmCode(std::string(text::trim(code))));
}

void SignInFormModel::forgotPassword(const std::string& email) {
  flow_.setUsername(std::string(text::trim(email)));
  flow_.changeStep(AuthStep::resetPassword, AuthenticatorState::Values::keep);
}

void SignInFormModel::setBusy(bool busy) {
  state_.busy = busy;
  if (onChanged)
    onChanged();
}

void SignInFormModel::notify(SignInNotice notice) {
  if (onNotice)
    onNotice(notice);
}

async::Task<void> SignInFormModel::signIn(std::string email, std::string password) {
  try {
    auto signingIn = requests_.signIn(email, password);
    cloud::SignInResult result = co_await signingIn;
    log::debugOnly("Sign\u2011in result: " + std::string(cloud::signInStepName(result.nextStep)));
    switch (result.nextStep) {
      case cloud::SignInStep::confirmSignInWithTotpMfaCode:
        state_.needsCode = true;
        break;
      case cloud::SignInStep::confirmSignInWithNewPassword:
        // A temporary password: the new one answers this sign-in, no reset code is involved.
        flow_.setUsername(email);
        flow_.changeStep(AuthStep::continueSignInWithNewPassword, AuthenticatorState::Values::keep);
        break;
      case cloud::SignInStep::resetPassword:
        flow_.changeStep(AuthStep::resetPassword);
        break;
      case cloud::SignInStep::confirmSignUp: {
        flow_.setUsername(email);
        flow_.setPassword(password);
        try {
          auto resending = requests_.resendSignUpCode(email);
          co_await resending;
          notify({SignInNotice::Kind::notConfirmedNewCode, {}});
        } catch (const cloud::AuthException& error) {
          log::debugOnly("Resend sign\u2011up code error: " + std::string(error.what()));
        }
        flow_.changeStep(AuthStep::confirmSignUp, AuthenticatorState::Values::keep);
        break;
      }
      case cloud::SignInStep::done:
        break;
      default:
        log::debugOnly("Unhandled sign\u2011in step: " +
                       std::string(cloud::signInStepName(result.nextStep)));
        break;
    }
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Sign\u2011in error: " + std::string(error.what()));
    const bool wrongLogin = error.kind() == cloud::AuthErrorKind::notAuthorized ||
                            error.kind() == cloud::AuthErrorKind::userNotFound;
    notify(wrongLogin ? SignInNotice{SignInNotice::Kind::wrongEmailOrPassword, {}}
                      : SignInNotice{SignInNotice::Kind::poolError, error.what()});
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    log::debugOnly("Unexpected sign\u2011in error: " + std::string(error.what()));
    notify({SignInNotice::Kind::unexpectedSignIn, {}});
  }
  setBusy(false);
}

async::Task<void> SignInFormModel::confirmCode(std::string code) {
  try {
    auto confirming = requests_.confirmSignIn(code);
    cloud::SignInResult result = co_await confirming;
    if (!result.isSignedIn()) {
      log::debugOnly("Unexpected next step: " +
                     std::string(cloud::signInStepName(result.nextStep)));
    }
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Confirm sign\u2011in error: " + std::string(error.what()));
    notify({SignInNotice::Kind::poolError, error.what()});
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    log::debugOnly("Unexpected confirm sign\u2011in error: " + std::string(error.what()));
    notify({SignInNotice::Kind::unexpectedVerify, {}});
  }
  setBusy(false);
}

}  // namespace ov
