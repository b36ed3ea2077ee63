#include "app/l10n/auth_texts.h"

#include <vector>

namespace ov {
namespace {

// The flow's own English titles of the fields whose texts the application leaves alone.
std::string flowFieldTitle(AuthField field) {
  switch (field) {
    case AuthField::confirmationCode:
      return "Confirmation Code";
    case AuthField::phoneNumber:
      return "Phone Number";
    case AuthField::preferredUsername:
      return "Preferred Username";
    default:
      return {};
  }
}

std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string AuthTexts::button(AuthButton button) const {
  const AppLocalizations& l = catalogue_;
  switch (button) {
    case AuthButton::signIn:
      return l.authSignIn();
    case AuthButton::signUp:
      return l.authCreateAccount();
    case AuthButton::confirm:
      return l.authConfirm();
    case AuthButton::continueButton:
      return l.authContinue();
    case AuthButton::submit:
      return l.authSubmit();
    case AuthButton::changePassword:
      return l.authChangePassword();
    case AuthButton::sendCode:
      return l.authSendCode();
    case AuthButton::lostCode:
      return l.authLostCode();
    case AuthButton::noAccount:
      return l.authNoAccount();
    case AuthButton::haveAccount:
      return l.authHaveAccount();
    case AuthButton::forgotPassword:
      return l.authForgotPassword();
    case AuthButton::resetPassword:
      return l.authResetPassword();
    case AuthButton::backToSignIn:
      return l.authBackToSignIn();
    case AuthButton::verify:
      return "Verify";
    case AuthButton::signOut:
      return "Sign Out";
    case AuthButton::skip:
      return "Skip";
    case AuthButton::copyKey:
      return "Copy Key";
  }
  return {};
}

std::string AuthTexts::fieldTitle(AuthField field) const {
  const AppLocalizations& l = catalogue_;
  switch (field) {
    case AuthField::email:
    case AuthField::username:
      return l.authEmail();
    case AuthField::password:
      return l.authPassword();
    case AuthField::newPassword:
      return l.authNewPassword();
    case AuthField::passwordConfirmation:
      return l.authConfirmPassword();
    case AuthField::verificationCode:
      return l.authVerificationCode();
    default:
      return flowFieldTitle(field);
  }
}

std::string AuthTexts::fieldHint(AuthField field) const {
  const AppLocalizations& l = catalogue_;
  switch (field) {
    case AuthField::email:
    case AuthField::username:
      return l.authHintEmail();
    case AuthField::password:
      return l.authHintPassword();
    case AuthField::newPassword:
      return l.authHintNewPassword();
    case AuthField::passwordConfirmation:
      return l.authHintConfirmPassword();
    case AuthField::verificationCode:
      return l.authHintCode();
    default:
      return "Enter your " + asciiLower(flowFieldTitle(field));
  }
}

std::string AuthTexts::confirmPasswordPrompt() const {
  return catalogue_.authHintConfirmPassword();
}

std::string AuthTexts::fieldRequired() const {
  return catalogue_.authFieldRequired();
}

std::string AuthTexts::fieldInvalid() const {
  return catalogue_.authFieldInvalid();
}

std::string AuthTexts::usernameRule() const {
  return "Username must only contain alphanumeric characters and symbols.";
}

std::string AuthTexts::passwordsDoNotMatch() const {
  return "Passwords do not match.";
}

std::vector<std::string> AuthTexts::passwordRuleLines(const PasswordPolicy& policy) const {
  const AppLocalizations& l = catalogue_;
  std::vector<std::string> lines;
  if (policy.minLength)
    lines.push_back(l.authPasswordMinLength(*policy.minLength));
  for (PasswordCharacterClass required : policy.requiredClasses) {
    switch (required) {
      case PasswordCharacterClass::lowercase:
        lines.push_back(l.authPasswordLowercase());
        break;
      case PasswordCharacterClass::uppercase:
        lines.push_back(l.authPasswordUppercase());
        break;
      case PasswordCharacterClass::digits:
        lines.push_back(l.authPasswordNumber());
        break;
      case PasswordCharacterClass::symbols:
        lines.push_back(l.authPasswordSymbol());
        break;
    }
  }
  return lines;
}

std::string AuthTexts::passwordRulesHeading() const {
  return catalogue_.authPasswordRules();
}

std::string AuthTexts::passwordRuleMet(bool met) const {
  return met ? catalogue_.authPasswordRuleMet() : catalogue_.authPasswordRuleNotMet();
}

std::string AuthTexts::passwordRequires(const PasswordPolicy& policy) const {
  const std::vector<std::string> lines = passwordRuleLines(policy);
  if (lines.empty())
    return {};
  std::string text = passwordRulesHeading();
  for (const std::string& line : lines)
    text += "\n* " + line;
  return text;
}

std::optional<std::string> AuthTexts::stepTitle(AuthStep step) const {
  switch (step) {
    case AuthStep::loading:
    case AuthStep::onboarding:
    case AuthStep::signUp:
    case AuthStep::signIn:
      return std::nullopt;
    case AuthStep::confirmSignUp:
      return catalogue_.authTitleConfirmSignUp();
    case AuthStep::resetPassword:
    case AuthStep::confirmResetPassword:
      return catalogue_.authTitleResetPassword();
    case AuthStep::confirmSignInWithCustomChallenge:
    case AuthStep::confirmSignInWithSmsCode:
      return "Enter your sign in code";
    case AuthStep::continueSignInWithNewPassword:
      return "Change your password to sign in";
    case AuthStep::continueSignInWithMfaSelection:
      return "Select your preferred Two-Factor Auth method";
    case AuthStep::continueSignInWithMfaSetupSelection:
      return "Choose your preferred two-factor authentication method to set up";
    case AuthStep::continueSignInWithTotpSetup:
      return "Enable Two-Factor Auth";
    case AuthStep::continueSignInWithEmailMfaSetup:
      return "Add Email for Two-Factor Authentication";
    case AuthStep::confirmSignInWithTotpCode:
    case AuthStep::confirmSignInWithOtpCode:
      return "Enter your one-time passcode";
    case AuthStep::verifyUser:
    case AuthStep::confirmVerifyUser:
      return "Account recovery requires verified contact information";
  }
  return std::nullopt;
}

std::string AuthTexts::codeSent(std::optional<std::string_view> destination) const {
  return destination ? catalogue_.authCodeSent(*destination) : catalogue_.authCodeSentUnknown();
}

std::string AuthTexts::copiedToClipboard() const {
  return "Copied to clipboard!";
}

std::string AuthTexts::copyToClipboardFailed() const {
  return "Copy to clipboard failed.";
}

}  // namespace ov
