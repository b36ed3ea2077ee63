#include "app/l10n/auth_texts.h"

#include <gtest/gtest.h>

#include "app/l10n/lookup_app_localizations.h"

namespace ov {
namespace {

const PasswordPolicy kConfigured{
    8,
    {PasswordCharacterClass::lowercase, PasswordCharacterClass::uppercase,
     PasswordCharacterClass::digits, PasswordCharacterClass::symbols}};

TEST(AuthTexts, PasswordRulesOfTheConfiguredPolicy) {
  auto en = lookupAppLocalizations("en");
  EXPECT_EQ(AuthTexts(*en).passwordRequires(kConfigured),
            "Your password must have:\n"
            "* at least 8 characters\n"
            "* at least 1 lowercase letter\n"
            "* at least 1 uppercase letter\n"
            "* at least 1 number\n"
            "* at least 1 symbol");
}

TEST(AuthTexts, PasswordRulesFollowThePolicy) {
  auto en = lookupAppLocalizations("en");
  AuthTexts texts(*en);
  EXPECT_EQ(texts.passwordRequires({}), "");
  EXPECT_EQ(texts.passwordRequires(
                {std::nullopt, {PasswordCharacterClass::symbols, PasswordCharacterClass::digits}}),
            "Your password must have:\n* at least 1 symbol\n* at least 1 number");
  EXPECT_EQ(texts.passwordRequires({12, {}}), "Your password must have:\n* at least 12 characters");
  auto fi = lookupAppLocalizations("fi");
  EXPECT_EQ(AuthTexts(*fi).passwordRequires({1, {}}),
            fi->authPasswordRules() + "\n* vähintään 1 merkki");
}

TEST(AuthTexts, CodeSentWithAndWithoutDestination) {
  auto en = lookupAppLocalizations("en");
  AuthTexts texts(*en);
  EXPECT_EQ(texts.codeSent("a***@e***.com"), "A confirmation code has been sent to a***@e***.com.");
  EXPECT_EQ(texts.codeSent(""), "A confirmation code has been sent to .");
  EXPECT_EQ(texts.codeSent(std::nullopt), "A confirmation code has been sent.");
}

TEST(AuthTexts, WhichTextsComeFromTheCatalogue) {
  auto de = lookupAppLocalizations("de");
  AuthTexts texts(*de);
  EXPECT_EQ(texts.fieldTitle(AuthField::email), de->authEmail());
  EXPECT_EQ(texts.fieldTitle(AuthField::username), de->authEmail());
  EXPECT_EQ(texts.fieldHint(AuthField::username), de->authHintEmail());
  EXPECT_EQ(texts.fieldHint(AuthField::passwordConfirmation), de->authHintConfirmPassword());
  EXPECT_EQ(texts.fieldTitle(AuthField::confirmationCode), "Confirmation Code");
  EXPECT_EQ(texts.fieldHint(AuthField::phoneNumber), "Enter your phone number");
  EXPECT_EQ(texts.fieldHint(AuthField::preferredUsername), "Enter your preferred username");
  EXPECT_EQ(texts.passwordsDoNotMatch(), "Passwords do not match.");
  EXPECT_EQ(texts.usernameRule(),
            "Username must only contain alphanumeric characters and symbols.");
  EXPECT_EQ(texts.button(AuthButton::signUp), de->authCreateAccount());
  EXPECT_EQ(texts.button(AuthButton::backToSignIn), de->authBackToSignIn());
  EXPECT_EQ(texts.button(AuthButton::verify), "Verify");
  EXPECT_EQ(texts.button(AuthButton::copyKey), "Copy Key");
  EXPECT_EQ(texts.copiedToClipboard(), "Copied to clipboard!");
  EXPECT_EQ(texts.copyToClipboardFailed(), "Copy to clipboard failed.");
}

TEST(AuthTexts, StepTitles) {
  auto en = lookupAppLocalizations("en");
  AuthTexts texts(*en);
  EXPECT_EQ(texts.stepTitle(AuthStep::resetPassword), "Reset your password");
  EXPECT_EQ(texts.stepTitle(AuthStep::confirmResetPassword), "Reset your password");
  EXPECT_EQ(texts.stepTitle(AuthStep::confirmSignUp), "Enter your confirmation code");
  EXPECT_EQ(texts.stepTitle(AuthStep::confirmSignInWithTotpCode), "Enter your one-time passcode");
  EXPECT_EQ(texts.stepTitle(AuthStep::verifyUser),
            "Account recovery requires verified contact information");
  for (AuthStep step :
       {AuthStep::loading, AuthStep::onboarding, AuthStep::signUp, AuthStep::signIn}) {
    EXPECT_EQ(texts.stepTitle(step), std::nullopt);
  }
}

}  // namespace
}  // namespace ov
