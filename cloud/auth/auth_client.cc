/*
 * Runs the user's session against the user pool: sign-in, sign-up, password reset, token refresh,
 * MFA settings and sign-out. A sign-in ends either in acceptTokens(), which fills tokens_, or in
 * pending_, which confirmSignIn() answers until tokens arrive. Calls that need a token get it
 * through fetchAuthSession(), which refreshes it when it is close to expiry. The session in memory
 * leads and the secure store follows, so a store failure is logged and does not end the operation.
 * Because tokens_ can change while a coroutine is suspended, several methods check it again after
 * co_await.
 */
#include "cloud/auth/auth_client.h"

#include "cloud/auth/auth_exception.h"
#include "cloud/auth/srp_math.h"
#include "platform/json/json_member.h"
#include "platform/log/log.h"
#include "platform/secure_store/secure_store_error.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("CloudAuth");

// Access tokens this close to expiry are refreshed before use.
constexpr auto kRefreshMargin = std::chrono::minutes(5);

// A non-object, a missing key and a value that is not a string all give an empty string, so
// callers need only one emptiness test for bad answers.
std::string text(const json::Json& object, const char* key) {
  if (!object.is_object()) {
    return {};
  }
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

CodeDeliveryDetails codeDelivery(const json::Json& answer) {
  const auto it = answer.find("CodeDeliveryDetails");
  if (it == answer.end()) {
    return {};
  }
  return {text(*it, "Destination"), text(*it, "DeliveryMedium"), text(*it, "AttributeName")};
}

// An unlisted challenge name throws, and so does the empty name that text() gives for an answer
// without one.
SignInStep stepOfChallenge(const std::string& name) {
  if (name == "SOFTWARE_TOKEN_MFA")
    return SignInStep::confirmSignInWithTotpMfaCode;
  if (name == "SMS_MFA")
    return SignInStep::confirmSignInWithSmsMfaCode;
  if (name == "EMAIL_OTP")
    return SignInStep::confirmSignInWithOtpCode;
  if (name == "SELECT_MFA_TYPE")
    return SignInStep::continueSignInWithMfaSelection;
  if (name == "MFA_SETUP")
    return SignInStep::continueSignInWithTotpSetup;
  if (name == "NEW_PASSWORD_REQUIRED")
    return SignInStep::confirmSignInWithNewPassword;
  if (name == "CUSTOM_CHALLENGE")
    return SignInStep::confirmSignInWithCustomChallenge;
  throw AuthException(AuthErrorKind::other, "The sign-in challenge " + name + " is not supported.");
}

// The challenge response field that carries the user's answer.
const char* answerField(const std::string& challenge) {
  if (challenge == "SOFTWARE_TOKEN_MFA")
    return "SOFTWARE_TOKEN_MFA_CODE";
  if (challenge == "SMS_MFA")
    return "SMS_MFA_CODE";
  if (challenge == "EMAIL_OTP")
    return "EMAIL_OTP_CODE";
  if (challenge == "NEW_PASSWORD_REQUIRED")
    return "NEW_PASSWORD";
  if (challenge == "SELECT_MFA_TYPE")
    return "ANSWER";
  return "ANSWER";
}

// "enabled" leaves PreferredMfa out, so the request says nothing about the preference, while
// "notPreferred" sends an explicit false.
json::Json mfaSetting(MfaPreferenceChange change) {
  switch (change) {
    case MfaPreferenceChange::enabled:
      return {{"Enabled", true}};
    case MfaPreferenceChange::preferred:
      return {{"Enabled", true}, {"PreferredMfa", true}};
    case MfaPreferenceChange::notPreferred:
      return {{"Enabled", true}, {"PreferredMfa", false}};
    case MfaPreferenceChange::disabled:
      break;
  }
  return {{"Enabled", false}, {"PreferredMfa", false}};
}

}  // namespace

// config is moved into config_, so the later initialisers must read config_. Members are
// initialised in the order of their declaration, so config_ has to be declared before
// identityPool_ and store_.
AuthClient::AuthClient(AuthConfig config, const ServiceEndpoints& endpoints, AuthFlow flow,
                       http::Client& http, secure_store::SecureStore& store, async::Clock& clock,
                       std::filesystem::path signOutMarker)
    : config_(std::move(config)),
      flow_(flow),
      clock_(clock),
      userPool_(http, endpoints.cognitoIdp, "AWSCognitoIdentityProviderService"),
      identityPool_(http, endpoints.cognitoIdentity, config_, clock),
      store_(store, config_.userPoolClientId, std::move(signOutMarker)) {}

AuthClient::~AuthClient() = default;

// A store that cannot be read is logged and not rethrown; tokens_ then keeps the value it had
// before the call.
async::Task<void> AuthClient::restore() {
  try {
    auto loading = store_.load();
    tokens_ = co_await loading;
  } catch (const secure_store::SecureStoreError& error) {
    kLog.print(std::string("Stored session unavailable: ") + error.what());
  }
  kLog.print(tokens_ ? "Stored session restored" : "No stored session");
}

async::Task<SignInResult> AuthClient::signIn(std::string username, std::string password) {
  if (tokens_) {
    throw AuthException(AuthErrorKind::other, "There is already a signed in user.");
  }
  // A new attempt abandons any challenge still waiting from an earlier one.
  pending_.reset();
  // Both paths are awaited inside this try block, so that their failures reach the handler below.
  // Returning the tasks without awaiting them here would bypass it.
  try {
    if (flow_ == AuthFlow::userSrp) {
      auto srp = signInWithSrp(username, password);
      co_return co_await srp;
    }
    json::Json body = {{"AuthFlow", "USER_PASSWORD_AUTH"},
                       {"ClientId", config_.userPoolClientId},
                       {"AuthParameters", {{"USERNAME", username}, {"PASSWORD", password}}}};
    auto calling = userPool_.call("InitiateAuth", std::move(body));
    const json::Json answer = co_await calling;
    auto completing = completeSignIn(answer, username);
    co_return co_await completing;
  } catch (const AuthException& error) {
    // An unconfirmed account and a required password reset are returned as next steps, not as
    // errors. Neither sets pending_, so confirmSignIn() cannot continue from them. Other kinds are
    // rethrown.
    if (error.kind() == AuthErrorKind::userNotConfirmed) {
      kLog.print("Sign-in step: confirmSignUp");
      co_return SignInResult{SignInStep::confirmSignUp};
    }
    if (error.kind() == AuthErrorKind::passwordResetRequired) {
      kLog.print("Sign-in step: resetPassword");
      co_return SignInResult{SignInStep::resetPassword};
    }
    throw;
  }
}

// Proves knowledge of the password without sending it: the first call sends the public value A,
// and the second answers the pool's challenge with a signature. The parameters are references, so
// the caller's strings must outlive this coroutine; signIn() ensures that by awaiting it while
// holding them in its own frame.
async::Task<SignInResult> AuthClient::signInWithSrp(const std::string& username,
                                                    const std::string& password) {
  const SrpMath srp(config_.poolName());
  json::Json start = {{"AuthFlow", "USER_SRP_AUTH"},
                      {"ClientId", config_.userPoolClientId},
                      {"AuthParameters", {{"USERNAME", username}, {"SRP_A", srp.publicA()}}}};
  auto starting = userPool_.call("InitiateAuth", std::move(start));
  const json::Json challenge = co_await starting;
  if (text(challenge, "ChallengeName") != "PASSWORD_VERIFIER") {
    throw AuthException(AuthErrorKind::other, "The user pool did not ask for a password proof.");
  }
  const json::Json& params = json::member(challenge, "ChallengeParameters");
  const std::string userId = text(params, "USER_ID_FOR_SRP");
  const std::string secretBlock = text(params, "SECRET_BLOCK");
  // The four values are required for the proof, so a gap is reported before any key is derived.
  if (userId.empty() || secretBlock.empty() || text(params, "SALT").empty() ||
      text(params, "SRP_B").empty()) {
    throw AuthException(AuthErrorKind::other, "The user pool's SRP challenge is invalid.");
  }
  std::string signature;
  std::string stamp;
  try {
    // The key is derived with the user ID from the challenge, not the name the user typed. The
    // signature and the USERNAME sent below use that same ID, and the three must agree.
    const crypto::Bytes key = srp.passwordAuthenticationKey(userId, password, text(params, "SALT"),
                                                            text(params, "SRP_B"));
    // The timestamp is part of the signed data and is also sent with the proof, so one string has
    // to serve both. Formatting the time again for the request could give a different second and a
    // signature that does not match.
    stamp = SrpMath::timestamp(clock_.now());
    signature = srp.claimSignature(key, userId, secretBlock, stamp);
  } catch (const std::exception& error) {
    // The detail goes only to the log; the caller gets the same general error as for missing
    // challenge values.
    kLog.print(std::string("SRP proof failed: ") + error.what());
    throw AuthException(AuthErrorKind::other, "The user pool's SRP challenge is invalid.");
  }
  json::Json proof = {{"ChallengeName", "PASSWORD_VERIFIER"},
                      {"ClientId", config_.userPoolClientId},
                      {"ChallengeResponses",
                       {{"USERNAME", userId},
                        {"PASSWORD_CLAIM_SECRET_BLOCK", secretBlock},
                        {"TIMESTAMP", stamp},
                        {"PASSWORD_CLAIM_SIGNATURE", signature}}}};
  // The session is handed back only if the pool gave one, so no null or empty value is sent.
  if (challenge.contains("Session")) {
    proof["Session"] = json::member(challenge, "Session");
  }
  auto proving = userPool_.call("RespondToAuthChallenge", std::move(proof));
  const json::Json answer = co_await proving;
  auto completing = completeSignIn(answer, userId);
  co_return co_await completing;
}

// Shared end of each sign-in call: an AuthenticationResult completes the sign-in, and anything
// else is treated as a further challenge. confirmSignIn() comes back here too, so several
// challenges can follow one another.
async::Task<SignInResult> AuthClient::completeSignIn(const json::Json& answer,
                                                     std::string username) {
  if (const json::Json& result = json::member(answer, "AuthenticationResult"); !result.is_null()) {
    auto accepting = acceptTokens(result, username);
    co_return co_await accepting;
  }
  const std::string name = text(answer, "ChallengeName");
  // This runs before pending_ is assigned, so an unsupported challenge throws and leaves pending_
  // as it was.
  const SignInStep step = stepOfChallenge(name);
  const std::string challengeUser =
      text(json::member(answer, "ChallengeParameters"), "USER_ID_FOR_SRP");
  // The user ID named by the challenge takes precedence, and the caller's name is used when the
  // challenge has none. The session is replaced too, so the next answer carries the one from this
  // reply.
  pending_ = PendingChallenge{name, text(answer, "Session"),
                              challengeUser.empty() ? username : challengeUser};
  kLog.print(std::string("Sign-in step: ") + std::string(signInStepName(step)));
  co_return SignInResult{step};
}

async::Task<SignInResult> AuthClient::acceptTokens(const json::Json& result, std::string username) {
  SessionTokens tokens;
  tokens.accessToken = text(result, "AccessToken");
  tokens.idToken = text(result, "IdToken");
  tokens.refreshToken = text(result, "RefreshToken");
  if (tokens.accessToken.empty() || tokens.idToken.empty()) {
    throw AuthException(AuthErrorKind::other, "The user pool gave no tokens.");
  }
  // The claims are read before any member changes, so an ID token that cannot be read leaves the
  // current state alone.
  const IdTokenClaims claims = IdTokenClaims::fromToken(tokens.idToken);
  tokens.username = claims.username.empty() ? username : claims.username;
  // The session is in force from here, before it is saved. A failed save therefore costs only its
  // survival across a restart.
  tokens_ = tokens;
  pending_.reset();
  try {
    auto saving = store_.save(tokens);
    co_await saving;
  } catch (const secure_store::SecureStoreError& error) {
    kLog.print(std::string("Session kept in memory only: ") + error.what());
  }
  kLog.print("Signed in");
  // Emitted after tokens_ is set and the save has been tried, so listeners can already use the
  // session.
  emit(AuthEvent::signedIn);
  co_return SignInResult{SignInStep::done};
}

async::Task<SignInResult> AuthClient::confirmSignIn(std::string challengeResponse) {
  if (!pending_) {
    throw AuthException(AuthErrorKind::other, "There is no sign-in waiting for confirmation.");
  }
  // Copied because completeSignIn() replaces or resets pending_, while this coroutine still needs
  // the name and session. If the call itself throws, pending_ stays, so the user can try another
  // answer to the same challenge.
  const PendingChallenge pending = *pending_;
  json::Json body = {
      {"ChallengeName", pending.name},
      {"ClientId", config_.userPoolClientId},
      {"Session", pending.session},
      {"ChallengeResponses",
       {{"USERNAME", pending.username}, {answerField(pending.name), challengeResponse}}}};
  auto calling = userPool_.call("RespondToAuthChallenge", std::move(body));
  const json::Json answer = co_await calling;
  auto completing = completeSignIn(answer, pending.username);
  co_return co_await completing;
}

// Checks the configured rules locally and throws for the first one broken. With a minimum of 8 and
// digits required, "abc" is reported only as too short. A space counts as a symbol.
void AuthClient::checkPasswordPolicy(const std::string& password) const {
  const PasswordPolicy& policy = config_.passwordPolicy;
  const auto any = [&](auto predicate) {
    // The cast matters because the character functions are undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return std::any_of(password.begin(), password.end(),
                       [&](char c) { return predicate(static_cast<unsigned char>(c)); });
  };
  std::string problem;
  if (password.size() < static_cast<std::size_t>(policy.minLength)) {
    problem = "Password not long enough";
  } else if (policy.requireLowercase && !any([](unsigned char c) { return std::islower(c); })) {
    problem = "Password must have lowercase characters";
  } else if (policy.requireUppercase && !any([](unsigned char c) { return std::isupper(c); })) {
    problem = "Password must have uppercase characters";
  } else if (policy.requireNumbers && !any([](unsigned char c) { return std::isdigit(c); })) {
    problem = "Password must have numeric characters";
  } else if (policy.requireSymbols &&
             !any([](unsigned char c) { return std::ispunct(c) || c == ' '; })) {
    problem = "Password must have symbol characters";
  }
  if (!problem.empty()) {
    throw AuthException(AuthErrorKind::other, "Password did not conform with policy: " + problem,
                        "InvalidPasswordException");
  }
}

async::Task<SignUpResult> AuthClient::signUp(std::string username, std::string password,
                                             std::string email) {
  // Checked first, so a password that breaks the policy costs no request.
  checkPasswordPolicy(password);
  // json::array() makes the attribute list an array with one object; bare nested braces could be
  // read as a different JSON shape.
  json::Json body = {
      {"ClientId", config_.userPoolClientId},
      {"Username", username},
      {"Password", password},
      {"UserAttributes", json::Json::array({{{"Name", "email"}, {"Value", email}}})}};
  auto calling = userPool_.call("SignUp", std::move(body));
  const json::Json answer = co_await calling;
  SignUpResult result;
  // An answer without the flag counts as not yet confirmed.
  result.isSignUpComplete = answer.value("UserConfirmed", false);
  result.userId = text(answer, "UserSub");
  // Left unset when the answer has no delivery details, so the caller can tell that from details
  // with empty fields.
  if (answer.contains("CodeDeliveryDetails")) {
    result.codeDelivery = codeDelivery(answer);
  }
  co_return result;
}

async::Task<SignUpResult> AuthClient::confirmSignUp(std::string username, std::string code) {
  json::Json body = {
      {"ClientId", config_.userPoolClientId}, {"Username", username}, {"ConfirmationCode", code}};
  auto calling = userPool_.call("ConfirmSignUp", std::move(body));
  co_await calling;
  // The answer is not needed: a failed call throws, so reaching this line means the sign-up is
  // confirmed.
  co_return SignUpResult{true, {}, std::nullopt};
}

async::Task<CodeDeliveryDetails> AuthClient::resendSignUpCode(std::string username) {
  json::Json body = {{"ClientId", config_.userPoolClientId}, {"Username", username}};
  auto calling = userPool_.call("ResendConfirmationCode", std::move(body));
  const json::Json answer = co_await calling;
  co_return codeDelivery(answer);
}

async::Task<ResetPasswordResult> AuthClient::resetPassword(std::string username) {
  json::Json body = {{"ClientId", config_.userPoolClientId}, {"Username", username}};
  auto calling = userPool_.call("ForgotPassword", std::move(body));
  const json::Json answer = co_await calling;
  co_return ResetPasswordResult{codeDelivery(answer)};
}

async::Task<void> AuthClient::confirmResetPassword(std::string username, std::string newPassword,
                                                   std::string code) {
  // The new password has to pass the same local policy as at sign-up before the code is sent.
  checkPasswordPolicy(newPassword);
  json::Json body = {{"ClientId", config_.userPoolClientId},
                     {"Username", username},
                     {"ConfirmationCode", code},
                     {"Password", newPassword}};
  auto calling = userPool_.call("ConfirmForgotPassword", std::move(body));
  co_await calling;
}

// Exchanges the refresh token for new access and ID tokens. Only a notAuthorized answer ends the
// session; other failures, such as a lost network, propagate with tokens_ untouched, so a later
// attempt can succeed.
async::Task<void> AuthClient::refresh() {
  if (!tokens_) {
    throw AuthException(AuthErrorKind::signedOut, "No user is signed in.");
  }
  json::Json body = {{"AuthFlow", "REFRESH_TOKEN_AUTH"},
                     {"ClientId", config_.userPoolClientId},
                     {"AuthParameters", {{"REFRESH_TOKEN", tokens_->refreshToken}}}};
  json::Json answer;
  // The language forbids co_await inside a catch handler, so the exception is kept here and the
  // asynchronous clean-up runs after the try block.
  std::exception_ptr rejected;
  try {
    auto calling = userPool_.call("InitiateAuth", std::move(body));
    answer = co_await calling;
  } catch (const AuthException& error) {
    if (error.kind() != AuthErrorKind::notAuthorized) {
      throw;
    }
    rejected = std::current_exception();
  }
  if (rejected) {
    kLog.print("Refresh token rejected; signing out");
    // The local session is removed before the rethrow, so the caller that sees the error already
    // finds the user signed out.
    auto clearing = clearLocal(true);
    co_await clearing;
    std::rethrow_exception(rejected);
  }
  // A sign-out may have finished while the call was suspended. Without this check the dereference
  // below would be invalid.
  if (!tokens_) {
    throw AuthException(AuthErrorKind::signedOut, "No user is signed in.");
  }
  const json::Json& result = json::member(answer, "AuthenticationResult");
  // Starts from a copy of the current session, so the username survives, and so does the old
  // refresh token when the answer brings no new one.
  SessionTokens tokens = *tokens_;
  tokens.accessToken = text(result, "AccessToken");
  tokens.idToken = text(result, "IdToken");
  if (const std::string rotated = text(result, "RefreshToken"); !rotated.empty()) {
    tokens.refreshToken = rotated;
  }
  // Checked on the copy, so an incomplete answer throws without damaging the session in tokens_.
  if (tokens.accessToken.empty() || tokens.idToken.empty()) {
    throw AuthException(AuthErrorKind::other, "The user pool gave no tokens.");
  }
  tokens_ = tokens;
  try {
    auto saving = store_.save(tokens);
    co_await saving;
  } catch (const secure_store::SecureStoreError& error) {
    kLog.print(std::string("Refreshed session kept in memory only: ") + error.what());
  }
  kLog.print("Session refreshed");
}

// Gives an empty session when nobody is signed in; idToken() and accessToken() turn that into a
// signedOut error.
async::Task<AuthSession> AuthClient::fetchAuthSession(bool forceRefresh) {
  if (!tokens_) {
    co_return AuthSession{};
  }
  // With the five-minute margin, a token that expires at 12:00 is refreshed by calls from 11:55
  // on. This leaves time for the request that will carry it.
  if (forceRefresh || tokens_->accessExpiry() - kRefreshMargin <= clock_.now()) {
    auto refreshing = refreshing_.get();
    co_await refreshing;
  }
  // The session can be cleared while the refresh is awaited, so tokens_ must be checked again
  // before it is read.
  if (!tokens_) {
    co_return AuthSession{};
  }
  co_return AuthSession{true, tokens_->accessToken, tokens_->idToken};
}

async::Task<std::string> AuthClient::idToken(bool forceRefresh) {
  auto fetching = fetchAuthSession(forceRefresh);
  const AuthSession session = co_await fetching;
  if (!session.isSignedIn) {
    throw AuthException(AuthErrorKind::signedOut, "No user is signed in.");
  }
  co_return session.idToken;
}

async::Task<std::string> AuthClient::accessToken() {
  auto fetching = fetchAuthSession(false);
  const AuthSession session = co_await fetching;
  if (!session.isSignedIn) {
    throw AuthException(AuthErrorKind::signedOut, "No user is signed in.");
  }
  co_return session.accessToken;
}

async::Task<IdTokenClaims> AuthClient::idTokenClaims(bool forceRefresh) {
  auto fetching = idToken(forceRefresh);
  const std::string token = co_await fetching;
  // Decoded anew on each call, so the claims match the token just returned, including one from a
  // forced refresh.
  co_return IdTokenClaims::fromToken(token);
}

async::Task<UserAttributes> AuthClient::fetchUserAttributes() {
  auto fetching = accessToken();
  const std::string token = co_await fetching;
  json::Json body = {{"AccessToken", token}};
  auto calling = userPool_.call("GetUser", std::move(body));
  const json::Json answer = co_await calling;
  UserAttributes attributes;
  if (const auto it = answer.find("UserAttributes"); it != answer.end() && it->is_array()) {
    for (const json::Json& attribute : *it) {
      // An entry with a missing name or value is still added, with an empty string in its place.
      attributes.emplace_back(text(attribute, "Name"), text(attribute, "Value"));
    }
  }
  co_return attributes;
}

async::Task<MfaPreference> AuthClient::fetchMfaPreference() {
  auto fetching = accessToken();
  const std::string token = co_await fetching;
  json::Json body = {{"AccessToken", token}};
  auto calling = userPool_.call("GetUser", std::move(body));
  const json::Json answer = co_await calling;
  // Names other than these two give no value, so such methods are left out of the enabled set and
  // cannot appear as the preferred one.
  const auto typeOf = [](const std::string& name) -> std::optional<MfaType> {
    if (name == "SOFTWARE_TOKEN_MFA")
      return MfaType::totp;
    if (name == "SMS_MFA")
      return MfaType::sms;
    return std::nullopt;
  };
  MfaPreference preference;
  if (const auto it = answer.find("UserMFASettingList"); it != answer.end() && it->is_array()) {
    for (const json::Json& entry : *it) {
      if (auto type = entry.is_string() ? typeOf(entry.get<std::string>()) : std::nullopt) {
        preference.enabled.insert(*type);
      }
    }
  }
  // Without a preferred setting, text() gives an empty string, which typeOf maps to no preference.
  preference.preferred = typeOf(text(answer, "PreferredMfaSetting"));
  co_return preference;
}

async::Task<TotpSetupDetails> AuthClient::setUpTotp() {
  auto fetching = accessToken();
  const std::string token = co_await fetching;
  json::Json body = {{"AccessToken", token}};
  auto calling = userPool_.call("AssociateSoftwareToken", std::move(body));
  const json::Json answer = co_await calling;
  const std::string secret = text(answer, "SecretCode");
  if (secret.empty()) {
    throw AuthException(AuthErrorKind::other, "The user pool gave no TOTP secret.");
  }
  // tokens_ is checked because a sign-out during the awaits may have emptied it; the secret is
  // then returned without a username.
  co_return TotpSetupDetails{secret, tokens_ ? tokens_->username : std::string()};
}

async::Task<void> AuthClient::verifyTotpSetup(std::string code) {
  auto fetching = accessToken();
  const std::string token = co_await fetching;
  json::Json body = {{"AccessToken", token}, {"UserCode", code}};
  auto calling = userPool_.call("VerifySoftwareToken", std::move(body));
  const json::Json answer = co_await calling;
  // The pool can report a wrong code in the body of a successful answer, so it is turned into an
  // exception here, as callers would otherwise take it for success.
  if (text(answer, "Status") == "ERROR") {
    throw AuthException(AuthErrorKind::codeMismatch, "Code mismatch", "CodeMismatchException");
  }
}

// An argument without a value leaves its key out of the request, so a caller can change one method
// without stating anything about the other.
async::Task<void> AuthClient::updateMfaPreference(std::optional<MfaPreferenceChange> sms,
                                                  std::optional<MfaPreferenceChange> totp) {
  auto fetching = accessToken();
  const std::string token = co_await fetching;
  json::Json body = {{"AccessToken", token}};
  if (sms) {
    body["SMSMfaSettings"] = mfaSetting(*sms);
  }
  if (totp) {
    body["SoftwareTokenMfaSettings"] = mfaSetting(*totp);
  }
  auto calling = userPool_.call("SetUserMFAPreference", std::move(body));
  co_await calling;
}

async::Task<std::string> AuthClient::identityId() {
  std::string token;
  // Signed-out callers skip idToken(), which would throw, and the identity pool is asked with an
  // empty token.
  if (tokens_) {
    auto fetching = idToken(false);
    token = co_await fetching;
  }
  auto identifying = identityPool_.identityId(token);
  co_return co_await identifying;
}

async::Task<AwsCredentials> AuthClient::credentials(bool fresh) {
  std::string token;
  if (tokens_) {
    auto fetching = idToken(false);
    token = co_await fetching;
  }
  // `fresh` applies only to the identity pool's credentials; the ID token above is still renewed
  // only when close to expiry.
  auto fetching = identityPool_.credentials(token, fresh);
  co_return co_await fetching;
}

// Tries to end the user's sessions at the service first, while the access token is still held. An
// AuthException there is only logged, so the user can sign out locally even if the service
// refuses.
async::Task<void> AuthClient::signOut() {
  if (tokens_) {
    try {
      json::Json body = {{"AccessToken", tokens_->accessToken}};
      auto calling = userPool_.call("GlobalSignOut", std::move(body));
      co_await calling;
    } catch (const AuthException& error) {
      kLog.print(std::string("Global sign-out failed (") +
                 std::string(authErrorKindName(error.kind())) + "); signing out locally");
    }
  }
  auto clearing = clearLocal(true);
  co_await clearing;
}

async::Task<void> AuthClient::clearLocal(bool emitEvent) {
  // Read before the reset, since it decides below whether there was a session whose end should be
  // announced.
  const bool wasSignedIn = tokens_.has_value();
  // Memory is cleared before the first suspension, so other coroutines that run while the store is
  // being cleared already see no session.
  tokens_.reset();
  pending_.reset();
  identityPool_.clear();
  storedSessionKept_ = false;
  try {
    auto clearing = store_.clear();
    co_await clearing;
  } catch (const secure_store::SecureStoreError& error) {
    // Records that the saved session is still in the store although the user is signed out in
    // memory.
    storedSessionKept_ = true;
    kLog.print(std::string("Stored session not removed: ") + error.what());
  }
  kLog.print("Signed out");
  // Clearing when nobody was signed in sends no event, so a second signOut() in a row does not
  // notify listeners again.
  if (emitEvent && wasSignedIn) {
    emit(AuthEvent::signedOut);
  }
}

int AuthClient::listen(Listener listener) {
  // Ids come from a rising counter, so an id that was removed is not handed to a later listener.
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void AuthClient::unlisten(int id) {
  // Erasing an id that is unknown or already removed does nothing.
  listeners_.erase(id);
}

// Calls the listeners synchronously, so the emitting coroutine goes on only after the last one
// returns. One that is removed during the round is still called from the copy, and one added then
// waits for the next event.
void AuthClient::emit(AuthEvent event) {
  // Copied: a listener may unlisten.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    listener(event);
  }
}

}  // namespace ov::cloud
