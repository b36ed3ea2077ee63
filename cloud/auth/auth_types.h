#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov::cloud {

// The next step of a sign-in, as the sign-in form acts on it.
enum class SignInStep {
  done,
  confirmSignInWithTotpMfaCode,
  confirmSignInWithSmsMfaCode,
  confirmSignInWithOtpCode,
  continueSignInWithMfaSelection,
  continueSignInWithTotpSetup,
  confirmSignInWithNewPassword,
  confirmSignInWithCustomChallenge,
  resetPassword,
  confirmSignUp,
};

// The step's name as diagnostics print it ("confirmSignInWithTotpMfaCode").
std::string_view signInStepName(SignInStep step);

struct SignInResult {
  SignInStep nextStep = SignInStep::done;
  bool isSignedIn() const { return nextStep == SignInStep::done; }
};

// Where the service sent a code.
struct CodeDeliveryDetails {
  std::string destination;  // masked by the service ("d***@o***")
  std::string deliveryMedium;
  std::string attributeName;
};

struct SignUpResult {
  bool isSignUpComplete = false;  // confirmed already
  std::string userId;             // the pool's subject of the new user
  std::optional<CodeDeliveryDetails> codeDelivery;
};

struct ResetPasswordResult {
  CodeDeliveryDetails codeDelivery;
};

using UserAttributes = std::vector<std::pair<std::string, std::string>>;

enum class MfaType { sms, totp };

struct MfaPreference {
  std::set<MfaType> enabled;
  std::optional<MfaType> preferred;
};

// How SetUserMFAPreference changes one factor; nullopt in a call leaves it as it is.
enum class MfaPreferenceChange { enabled, preferred, disabled, notPreferred };

// A TOTP set-up in progress: the shared secret (Base32) to show to the user.
struct TotpSetupDetails {
  std::string sharedSecret;
  std::string username;

  // The key URI of authenticator apps: "otpauth://totp/" issuer ":" account
  // "?secret=..&issuer=..", each part percent-encoded (an account's "@" kept).
  std::string getSetupUri(std::string_view issuer, std::string_view accountName = {}) const;
};

// The user's session as the client holds it after a fetch.
struct AuthSession {
  bool isSignedIn = false;
  std::string accessToken;
  std::string idToken;
};

enum class AuthEvent { signedIn, signedOut };

}  // namespace ov::cloud
