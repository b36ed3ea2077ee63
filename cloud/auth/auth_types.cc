#include "cloud/auth/auth_types.h"

#include <glib.h>

namespace ov::cloud {
namespace {

// `allowed`: reserved characters left as they are ("@" is valid in a path).
std::string escapeComponent(std::string_view text, const char* allowed = nullptr) {
  char* escaped = g_uri_escape_string(std::string(text).c_str(), allowed, FALSE);
  std::string out(escaped);
  g_free(escaped);
  return out;
}

}  // namespace

std::string_view signInStepName(SignInStep step) {
  switch (step) {
    case SignInStep::done:
      return "done";
    case SignInStep::confirmSignInWithTotpMfaCode:
      return "confirmSignInWithTotpMfaCode";
    case SignInStep::confirmSignInWithSmsMfaCode:
      return "confirmSignInWithSmsMfaCode";
    case SignInStep::confirmSignInWithOtpCode:
      return "confirmSignInWithOtpCode";
    case SignInStep::continueSignInWithMfaSelection:
      return "continueSignInWithMfaSelection";
    case SignInStep::continueSignInWithTotpSetup:
      return "continueSignInWithTotpSetup";
    case SignInStep::confirmSignInWithNewPassword:
      return "confirmSignInWithNewPassword";
    case SignInStep::confirmSignInWithCustomChallenge:
      return "confirmSignInWithCustomChallenge";
    case SignInStep::resetPassword:
      return "resetPassword";
    case SignInStep::confirmSignUp:
      return "confirmSignUp";
  }
  return "unknown";
}

std::string TotpSetupDetails::getSetupUri(std::string_view issuer,
                                          std::string_view accountName) const {
  const std::string_view account = accountName.empty() ? std::string_view(username) : accountName;
  return "otpauth://totp/" + escapeComponent(issuer) + ":" + escapeComponent(account, "@") +
         "?secret=" + escapeComponent(sharedSecret) + "&issuer=" + escapeComponent(issuer);
}

}  // namespace ov::cloud
