#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cloud/auth/auth_types.h"
#include "cloud/auth/aws_credentials.h"
#include "cloud/auth/aws_json_api.h"
#include "cloud/auth/identity_pool.h"
#include "cloud/auth/jwt.h"
#include "cloud/auth/session_tokens.h"
#include "cloud/auth/token_store.h"
#include "cloud/config/cloud_config.h"
#include "cloud/config/service_endpoints.h"
#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/http/client.h"
#include "platform/secure_store/secure_store.h"

namespace ov::cloud {

enum class AuthFlow { userSrp, userPassword };

// Sign-in against the user pool and the identity pool. The session's tokens live only in the
// keyring (and in memory); restore() reads them back at start. Every failure is an AuthException.
class AuthClient {
 public:
  using Listener = std::function<void(AuthEvent)>;

  // `signOutMarker`: where a sign-out that could not reach the keyring is remembered (see
  // TokenStore); empty keeps no record.
  AuthClient(AuthConfig config, const ServiceEndpoints& endpoints, AuthFlow flow,
             http::Client& http, secure_store::SecureStore& store, async::Clock& clock,
             std::filesystem::path signOutMarker = {});
  ~AuthClient();
  AuthClient(const AuthClient&) = delete;
  AuthClient& operator=(const AuthClient&) = delete;

  // Reads the stored session; a session that cannot be read leaves the user signed out.
  async::Task<void> restore();
  bool isSignedIn() const { return tokens_.has_value(); }

  async::Task<SignInResult> signIn(std::string username, std::string password);
  // Answers the pending challenge (a TOTP code, or a new password).
  async::Task<SignInResult> confirmSignIn(std::string challengeResponse);

  async::Task<SignUpResult> signUp(std::string username, std::string password, std::string email);
  async::Task<SignUpResult> confirmSignUp(std::string username, std::string code);
  async::Task<CodeDeliveryDetails> resendSignUpCode(std::string username);
  async::Task<ResetPasswordResult> resetPassword(std::string username);
  async::Task<void> confirmResetPassword(std::string username, std::string newPassword,
                                         std::string code);

  async::Task<UserAttributes> fetchUserAttributes();
  async::Task<MfaPreference> fetchMfaPreference();
  async::Task<TotpSetupDetails> setUpTotp();
  async::Task<void> verifyTotpSetup(std::string code);
  async::Task<void> updateMfaPreference(std::optional<MfaPreferenceChange> sms,
                                        std::optional<MfaPreferenceChange> totp);

  // The session, its tokens refreshed when the access token is about to expire or when forced.
  async::Task<AuthSession> fetchAuthSession(bool forceRefresh = false);
  // The ID token of a valid session; AuthException(signedOut) without one.
  async::Task<std::string> idToken(bool forceRefresh = false);
  async::Task<IdTokenClaims> idTokenClaims(bool forceRefresh = false);
  async::Task<std::string> identityId();
  // `fresh`: newly issued by the identity pool (an address signed with them lives longer).
  async::Task<AwsCredentials> credentials(bool fresh = false);

  // Global sign-out at the service (its failure is only logged), then the local session cleared.
  async::Task<void> signOut();
  // True after a sign-out whose stored session could not be removed from the keyring (it is not
  // restored again, but the user should know it is still there).
  bool storedSessionKept() const { return storedSessionKept_; }

  // Signed-in and signed-out events; listen() returns an id for unlisten().
  int listen(Listener listener);
  void unlisten(int id);

 private:
  struct PendingChallenge {
    std::string name;
    std::string session;
    std::string username;
  };

  async::Task<SignInResult> signInWithSrp(const std::string& username, const std::string& password);
  async::Task<SignInResult> completeSignIn(const json::Json& answer, std::string username);
  async::Task<SignInResult> acceptTokens(const json::Json& result, std::string username);
  async::Task<void> refresh();
  async::Task<std::string> accessToken();
  async::Task<void> clearLocal(bool emit);
  async::Task<json::Json> callWithUsername(std::string operation, std::string username,
                                           json::Json body);
  void emit(AuthEvent event);
  void checkPasswordPolicy(const std::string& password) const;

  AuthConfig config_;
  AuthFlow flow_;
  async::Clock& clock_;
  AwsJsonApi userPool_;
  IdentityPool identityPool_;
  TokenStore store_;
  std::optional<SessionTokens> tokens_;
  std::optional<PendingChallenge> pending_;
  bool storedSessionKept_ = false;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  // Callers that need a refresh at the same time share one request.
  async::SharedTask<void> refreshing_{[this] { return refresh(); }};
};

}  // namespace ov::cloud
