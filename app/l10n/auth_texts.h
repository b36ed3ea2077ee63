#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/l10n/app_localizations.h"
#include "app/l10n/password_policy.h"

namespace ov {

enum class AuthButton {
  signIn,
  signUp,  // create account
  confirm,
  continueButton,
  submit,
  changePassword,
  sendCode,
  lostCode,
  noAccount,
  haveAccount,
  forgotPassword,
  resetPassword,
  backToSignIn,
  verify,
  signOut,
  skip,
  copyKey,
};

enum class AuthField {
  email,
  username,
  password,
  newPassword,
  passwordConfirmation,
  verificationCode,
  confirmationCode,
  phoneNumber,
  preferredUsername,
};

enum class AuthStep {
  loading,
  onboarding,
  signUp,
  signIn,
  confirmSignUp,
  resetPassword,
  confirmResetPassword,
  confirmSignInWithCustomChallenge,
  confirmSignInWithSmsCode,
  continueSignInWithNewPassword,
  continueSignInWithMfaSelection,
  continueSignInWithMfaSetupSelection,
  continueSignInWithTotpSetup,
  continueSignInWithEmailMfaSetup,
  confirmSignInWithTotpCode,
  confirmSignInWithOtpCode,
  verifyUser,
  confirmVerifyUser,
};

// Every text the sign-in flow shows: the ones the application translates come from the
// catalogue, the flow's remaining ones stay in English.
class AuthTexts {
 public:
  explicit AuthTexts(const AppLocalizations& catalogue) : catalogue_(catalogue) {}

  std::string button(AuthButton button) const;
  std::string fieldTitle(AuthField field) const;
  std::string fieldHint(AuthField field) const;
  std::string confirmPasswordPrompt() const;
  std::string fieldRequired() const;
  std::string fieldInvalid() const;
  std::string usernameRule() const;
  std::string passwordsDoNotMatch() const;
  // The password rules shown under password fields; empty when the policy asks for nothing.
  std::string passwordRequires(const PasswordPolicy& policy) const;
  // The rules text's lines after its heading, one per rule.
  std::vector<std::string> passwordRuleLines(const PasswordPolicy& policy) const;
  std::string passwordRulesHeading() const;
  // What a screen reader adds to a rule line: whether the typed password keeps it.
  std::string passwordRuleMet(bool met) const;

  // None for the steps without a title.
  std::optional<std::string> stepTitle(AuthStep step) const;

  std::string codeSent(std::optional<std::string_view> destination) const;
  std::string copiedToClipboard() const;
  std::string copyToClipboardFailed() const;

 private:
  const AppLocalizations& catalogue_;
};

}  // namespace ov
