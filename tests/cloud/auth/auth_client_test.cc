/*
 * Runs AuthClient end to end against the DevCloud test service, with sessions stored in a keyring.
 * Each call is a task that run() drives to its end, and a failure comes out of run() as an
 * AuthException. Clients made by the fixture share one keyring, so a second client can stand for
 * the application after a restart. Codes sent by mail are read back through DevCloud::lastCode,
 * which has to come after the step that sends them.
 */
#include "cloud/auth/auth_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cloud/auth/auth_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/log/log.h"
#include "platform/log/throttled_printer.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/keyring_session.h"

namespace ov::cloud {
namespace {

using async::runUntilComplete;
using testing::DevCloud;

// Registered while the program's globals are set up, before the tests run. The constants exist
// only to make that happen, and the test framework owns the environment objects. Environments are
// set up in the order of their registration, so the keyring comes first.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

const std::string kDemoEmail = "demo@orvanta.test";
const std::string kDemoPassword = "OrvantaDemo#2026";
// For logins that the tests create themselves; the shared demo login keeps its own password
// throughout.
const std::string kNewPassword = "Fresh#Pass2026";

template <class T>
T run(async::Task<T> task) {
  return runUntilComplete(std::move(task));
}

// Catches only AuthException, so another type of exception still fails the test. A sign-in that
// unexpectedly succeeds is recorded as a failure here, and the returned kind is then just a
// filler.
AuthErrorKind failureKind(async::Task<SignInResult> task, std::string* message = nullptr) {
  try {
    run(std::move(task));
  } catch (const AuthException& error) {
    if (message != nullptr)
      *message = error.what();
    return error.kind();
  }
  ADD_FAILURE() << "no AuthException";
  return AuthErrorKind::other;
}

// A missing attribute gives an empty string, so comparing it with an expected value fails cleanly.
std::string attribute(const UserAttributes& attributes, const std::string& name) {
  for (const auto& [key, value] : attributes) {
    if (key == name)
      return value;
  }
  return {};
}

class AuthClientTest : public ::testing::Test {
 protected:
  // Signs out whatever a test left signed in, so that no stored session is found by the next one.
  // This happens while the HTTP client, the keyring and the clock still exist.
  void TearDown() override {
    for (auto& client : clients_) {
      if (client->isSignedIn())
        run(client->signOut());
    }
  }
  AuthClient& client(AuthFlow flow = AuthFlow::userSrp) {
    // The vector holds pointers, so a reference returned earlier stays valid when further clients
    // are added.
    clients_.push_back(DevCloud::authClient(http_, keyring_, clock_, flow));
    return *clients_.back();
  }
  // A confirmed new login, signed in on `auth`.
  std::string signedUpAndIn(AuthClient& auth) {
    const std::string email = DevCloud::uniqueEmail("f4");
    // The order matters: the login must exist before a code is mailed, and must be confirmed
    // before a sign-in can finish.
    run(auth.signUp(email, kNewPassword, email));
    run(auth.confirmSignUp(email, DevCloud::lastCode(http_, email)));
    // A fatal assertion is not possible in a function that returns a value, so a failed sign-in is
    // noted and the test goes on.
    EXPECT_TRUE(run(auth.signIn(email, kNewPassword)).isSignedIn());
    return email;
  }

  secure_store::SecureStore keyring_;
  async::SystemClock clock_;
  http::Client http_;
  // Declared last and therefore destroyed first, before the objects the clients were built from.
  std::vector<std::unique_ptr<AuthClient>> clients_;
};

TEST_F(AuthClientTest, SrpAndPasswordFlowsSignIn) {
  for (AuthFlow flow : {AuthFlow::userSrp, AuthFlow::userPassword}) {
    AuthClient& auth = client(flow);
    const SignInResult result = run(auth.signIn(kDemoEmail, kDemoPassword));
    EXPECT_EQ(result.nextStep, SignInStep::done);
    EXPECT_TRUE(auth.isSignedIn());
    const IdTokenClaims claims = run(auth.idTokenClaims());
    EXPECT_EQ(claims.email, kDemoEmail);
    EXPECT_EQ(claims.sub, "6f1c2a7e-0d3b-4c55-9a8e-2b7d4e1f0a01");
    // The user name in the token is the subject id, although the sign-in was done with the email
    // address.
    EXPECT_EQ(claims.username, claims.sub);
    EXPECT_TRUE(claims.groups.empty());
    EXPECT_EQ(attribute(run(auth.fetchUserAttributes()), "email"), kDemoEmail);
    // Ends the session so that the second flow starts signed out and has to prove itself.
    run(auth.signOut());
  }
}

TEST_F(AuthClientTest, AdminClaimsCarryTheGroupAfterForcedRefresh) {
  AuthClient& auth = client();
  ASSERT_TRUE(run(auth.signIn("admin@orvanta.test", "OrvantaAdmin#2026")).isSignedIn());
  const std::string before = run(auth.fetchAuthSession()).idToken;
  // Passing true asks for new tokens even though the current ones are still good. The claims read
  // afterwards must still name the group.
  const AuthSession refreshed = run(auth.fetchAuthSession(true));
  EXPECT_TRUE(refreshed.isSignedIn);
  EXPECT_FALSE(refreshed.idToken.empty());
  EXPECT_EQ(run(auth.idTokenClaims()).groups, std::vector<std::string>{"admins"});
  (void)before;
}

TEST_F(AuthClientTest, UnknownUserGetsTheWrongPasswordAnswer) {
  // The pool does not tell which addresses have a login.
  for (AuthFlow flow : {AuthFlow::userSrp, AuthFlow::userPassword}) {
    AuthClient& auth = client(flow);
    // One address has a login and the other has none. Both must fail with the same kind and the
    // same text.
    for (const std::string& email : {kDemoEmail, std::string("nobody-here@orvanta.test")}) {
      std::string message;
      EXPECT_EQ(failureKind(auth.signIn(email, "Wrong#Pass1"), &message),
                AuthErrorKind::notAuthorized)
          << email;
      EXPECT_EQ(message, "Incorrect username or password.") << email;
      EXPECT_FALSE(auth.isSignedIn());
    }
  }
  // A right password ends the count of wrong ones, so later tests are not locked out.
  EXPECT_TRUE(run(client().signIn(kDemoEmail, kDemoPassword)).isSignedIn());
}

TEST_F(AuthClientTest, SignUpConfirmWithTheMailedCodeThenSignIn) {
  AuthClient& auth = client();
  const std::string email = DevCloud::uniqueEmail("signup");
  const SignUpResult signedUp = run(auth.signUp(email, kNewPassword, email));
  EXPECT_FALSE(signedUp.isSignUpComplete);
  ASSERT_TRUE(signedUp.codeDelivery.has_value());
  EXPECT_EQ(signedUp.codeDelivery->deliveryMedium, "EMAIL");

  // Signing in too early is no exception: the result names confirming the sign-up as the next
  // step.
  EXPECT_EQ(run(auth.signIn(email, kNewPassword)).nextStep, SignInStep::confirmSignUp);
  const std::string code = DevCloud::lastCode(http_, email);
  // The rest of the test needs the code, so it stops here if no mail was found.
  ASSERT_FALSE(code.empty());
  try {
    // Picks a code that is certain to be wrong: 000000, or 111111 if the real code happens to be
    // 000000.
    run(auth.confirmSignUp(email, code == "000000" ? "111111" : "000000"));
    ADD_FAILURE() << "a wrong code was accepted";
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::codeMismatch) << error.what();
  }
  // One wrong attempt does not use up the mailed code.
  EXPECT_TRUE(run(auth.confirmSignUp(email, code)).isSignUpComplete);
  EXPECT_TRUE(run(auth.signIn(email, kNewPassword)).isSignedIn());
  EXPECT_EQ(run(auth.idTokenClaims()).email, email);
}

TEST_F(AuthClientTest, ResendSignUpCodeSendsANewCode) {
  AuthClient& auth = client();
  const std::string email = DevCloud::uniqueEmail("resend");
  run(auth.signUp(email, kNewPassword, email));
  CodeDeliveryDetails delivery = run(auth.resendSignUpCode(email));
  EXPECT_EQ(delivery.deliveryMedium, "EMAIL");
  // The code is fetched after the resend, so the latest one sent is what must confirm the sign-up.
  EXPECT_TRUE(run(auth.confirmSignUp(email, DevCloud::lastCode(http_, email))).isSignUpComplete);
}

TEST_F(AuthClientTest, SignUpRefusesAPasswordOutsideThePolicy) {
  AuthClient& auth = client();
  try {
    // The password has an upper-case letter, a lower-case letter, a digit and a symbol, so its
    // four characters break only the rule on length.
    run(auth.signUp("short@orvanta.test", "Ab1#", "short@orvanta.test"));
    ADD_FAILURE();
  } catch (const AuthException& error) {
    EXPECT_STREQ(error.what(), "Password did not conform with policy: Password not long enough");
  }
}

TEST_F(AuthClientTest, ResetAndConfirmResetPassword) {
  AuthClient& auth = client();
  const std::string email = signedUpAndIn(auth);
  run(auth.signOut());
  const ResetPasswordResult reset = run(auth.resetPassword(email));
  EXPECT_FALSE(reset.codeDelivery.destination.empty());
  const std::string changed = "Changed#Pass2026";
  // The new password comes before the code. Both are strings, so swapping them would still
  // compile.
  run(auth.confirmResetPassword(email, changed, DevCloud::lastCode(http_, email)));
  // The reset must both retire the old password and accept the new one, so both are tried.
  EXPECT_EQ(failureKind(auth.signIn(email, kNewPassword)), AuthErrorKind::notAuthorized);
  EXPECT_TRUE(run(auth.signIn(email, changed)).isSignedIn());
}

TEST_F(AuthClientTest, TotpSetUpThenSignInAsksForTheCode) {
  AuthClient& auth = client();
  const std::string email = signedUpAndIn(auth);
  EXPECT_TRUE(run(auth.fetchMfaPreference()).enabled.empty());

  const TotpSetupDetails setup = run(auth.setUpTotp());
  ASSERT_FALSE(setup.sharedSecret.empty());
  const std::string uri = setup.getSetupUri("Orvanta", email);
  EXPECT_TRUE(uri.starts_with("otpauth://totp/Orvanta:"));
  EXPECT_NE(uri.find("?secret=" + setup.sharedSecret + "&issuer=Orvanta"), std::string::npos);

  // A code made from the shared secret proves that the authenticator is set up; only then is the
  // preference changed.
  run(auth.verifyTotpSetup(testing::oathtoolTotp(setup.sharedSecret)));
  // The second argument is the one for TOTP: marking it preferred also enables it, as the
  // preference read back shows.
  run(auth.updateMfaPreference(MfaPreferenceChange::disabled, MfaPreferenceChange::preferred));
  const MfaPreference preference = run(auth.fetchMfaPreference());
  EXPECT_EQ(preference.enabled, std::set<MfaType>{MfaType::totp});
  EXPECT_EQ(preference.preferred, MfaType::totp);
  run(auth.signOut());

  // The right password is only half of the sign-in: the client stays signed out until the code is
  // confirmed.
  EXPECT_EQ(run(auth.signIn(email, kNewPassword)).nextStep,
            SignInStep::confirmSignInWithTotpMfaCode);
  EXPECT_FALSE(auth.isSignedIn());
  const std::string right = testing::oathtoolTotp(setup.sharedSecret);
  const std::string wrong = right == "000000" ? "111111" : "000000";
  try {
    run(auth.confirmSignIn(wrong));
    ADD_FAILURE() << "a wrong code was accepted";
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::codeMismatch) << error.what();
  }
  EXPECT_FALSE(auth.isSignedIn());

  // Starts over from the password and does not send a second code to the failed challenge.
  EXPECT_EQ(run(auth.signIn(email, kNewPassword)).nextStep,
            SignInStep::confirmSignInWithTotpMfaCode);
  // The code is worked out again at this point because it changes with time.
  EXPECT_EQ(run(auth.confirmSignIn(testing::oathtoolTotp(setup.sharedSecret))).nextStep,
            SignInStep::done);
  EXPECT_TRUE(auth.isSignedIn());
}

TEST_F(AuthClientTest, SignOutEmitsTheEventAndRestartFindsTheSession) {
  {
    // The block ends only the reference. The client lives on in the fixture and is not signed out,
    // so its session stays in the keyring.
    AuthClient& first = client();
    ASSERT_TRUE(run(first.signIn(kDemoEmail, kDemoPassword)).isSignedIn());
  }
  // A second client, as after a restart: the session comes back from the keyring.
  AuthClient& restarted = client();
  // Creating a client does not load a stored session; restore() has to be called for that.
  EXPECT_FALSE(restarted.isSignedIn());
  run(restarted.restore());
  ASSERT_TRUE(restarted.isSignedIn());
  EXPECT_EQ(attribute(run(restarted.fetchUserAttributes()), "email"), kDemoEmail);

  std::vector<AuthEvent> events;
  // Listening starts after the restore, so the list holds just what the sign-out emits, which must
  // be exactly one event.
  restarted.listen([&](AuthEvent event) { events.push_back(event); });
  run(restarted.signOut());
  EXPECT_EQ(events, std::vector<AuthEvent>{AuthEvent::signedOut});
  EXPECT_FALSE(restarted.isSignedIn());
  try {
    // Without a session this call throws, whereas fetchAuthSession below answers with isSignedIn
    // false.
    run(restarted.fetchUserAttributes());
    ADD_FAILURE();
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::signedOut);
  }
  // A third client shows that signing out also removed the stored session and not just the one in
  // memory.
  AuthClient& later = client();
  run(later.restore());
  EXPECT_FALSE(later.isSignedIn());
  EXPECT_FALSE(run(later.fetchAuthSession()).isSignedIn);
}

TEST_F(AuthClientTest, RejectedRefreshTokenSignsOut) {
  AuthClient& first = client();
  ASSERT_TRUE(run(first.signIn(kDemoEmail, kDemoPassword)).isSignedIn());
  // The stored session's refresh token is one the user pool never issued (as after revocation).
  const TokenStore store(keyring_, DevCloud::config().auth->userPoolClientId);
  std::optional<SessionTokens> stored = run(store.load());
  ASSERT_TRUE(stored.has_value());
  // Only the refresh token is replaced. Restoring therefore still works, and the rejection shows
  // when a refresh is forced.
  stored->refreshToken = "revoked-refresh-token";
  run(store.save(*stored));

  // A new client is needed because the first one already has the good tokens in memory.
  AuthClient& second = client();
  run(second.restore());
  ASSERT_TRUE(second.isSignedIn());
  std::vector<AuthEvent> events;
  second.listen([&](AuthEvent event) { events.push_back(event); });
  try {
    run(second.fetchAuthSession(true));
    ADD_FAILURE() << "the rejected refresh token was accepted";
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::notAuthorized) << error.what();
  }
  EXPECT_FALSE(second.isSignedIn());
  EXPECT_EQ(events, std::vector<AuthEvent>{AuthEvent::signedOut});
  // The rejected session has to go from the keyring as well, or the next start would restore it
  // again.
  EXPECT_FALSE(run(store.load()).has_value());
}

TEST_F(AuthClientTest, ExpiredAccessTokenIsRefreshedBeforeUse) {
  // Starts at the real time, since the lifetimes of the tokens are set by the service and not by
  // this clock.
  async::FakeClock clock(std::chrono::system_clock::now());
  // Built directly because client() would pass the fixture's clock. TearDown does not know this
  // client, so the test signs it out itself.
  AuthClient auth(*DevCloud::config().auth, DevCloud::endpoints(), AuthFlow::userSrp, http_,
                  keyring_, clock);
  ASSERT_TRUE(run(auth.signIn(kDemoEmail, kDemoPassword)).isSignedIn());

  ov::testing::CapturedDiagnostics capture;
  const auto refreshes = [&] {
    const std::vector<std::string>& lines = capture.lines();
    // Refreshes are counted by their exact log line, so rewording that message breaks this test
    // and the one on concurrent refreshes.
    return std::count(lines.begin(), lines.end(), "[CloudAuth] Session refreshed");
  };
  // The token is new, so this first call must go through without a refresh.
  run(auth.fetchUserAttributes());
  const auto fresh = refreshes();
  clock.advance(std::chrono::hours(72));  // past the access token's lifetime
  EXPECT_EQ(attribute(run(auth.fetchUserAttributes()), "email"), kDemoEmail);
  const auto afterExpiry = refreshes();
  capture.stop();
  run(auth.signOut());
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(afterExpiry, 1);
}

TEST_F(AuthClientTest, ConcurrentRefreshesShareOneRequest) {
  AuthClient& auth = client();
  ASSERT_TRUE(run(auth.signIn(kDemoEmail, kDemoPassword)).isSignedIn());
  ov::testing::CapturedDiagnostics capture;
  int done = 0;
  {
    async::TaskScope scope("RefreshTest");
    for (int i = 0; i < 3; ++i) {
      // The client and the counter are parameters and not captures, because the coroutine outlives
      // the temporary lambda.
      scope.spawn([](AuthClient& a, int& finished) -> async::Task<void> {
        auto fetching = a.fetchAuthSession(true);
        const AuthSession session = co_await fetching;
        finished += session.isSignedIn ? 1 : 0;
      }(auth, done));
    }
    // Waits for all three tasks before the scope is destroyed, so none of them is cut short.
    async::runLoopUntil([&] { return scope.running() == 0; });
  }
  capture.stop();
  const std::vector<std::string>& lines = capture.lines();
  EXPECT_EQ(done, 3);
  // Three forced refreshes succeed but only one is logged: the later callers joined the one
  // already running.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[CloudAuth] Session refreshed"), 1);
}

TEST_F(AuthClientTest, IdentityIdAndCredentialsAreCached) {
  AuthClient& auth = client();
  ASSERT_TRUE(run(auth.signIn(kDemoEmail, kDemoPassword)).isSignedIn());
  const std::string id = run(auth.identityId());
  EXPECT_TRUE(id.starts_with("us-east-1:"));
  const AwsCredentials credentials = run(auth.credentials());
  EXPECT_FALSE(credentials.accessKeyId.empty());
  EXPECT_FALSE(credentials.sessionToken.empty());
  ASSERT_TRUE(credentials.expiration.has_value());
  EXPECT_GT(*credentials.expiration, std::chrono::system_clock::now());
  // Equal session tokens show that the second call gave back the credentials already held.
  EXPECT_EQ(run(auth.credentials()).sessionToken, credentials.sessionToken);
  EXPECT_EQ(run(auth.identityId()), id);
}

TEST_F(AuthClientTest, NetworkFailureIsItsOwnKind) {
  settings::EndpointOverrides overrides;
  overrides.cognitoIdp = "http://127.0.0.1:9";  // discard port: nothing listens
  // Only the user pool's address is overridden; the other endpoints follow the configuration.
  const auto endpoints = ServiceEndpoints::resolve(DevCloud::config(), overrides);
  AuthClient auth(*DevCloud::config().auth, endpoints, AuthFlow::userSrp, http_, keyring_, clock_);
  // A connection that fails must not be reported as a wrong password, hence the separate kind.
  EXPECT_EQ(failureKind(auth.signIn(kDemoEmail, kDemoPassword)), AuthErrorKind::network);
}

TEST_F(AuthClientTest, NoSecretReachesTheDiagnostics) {
  // Capturing starts before the client exists, so that sign-up and the first sign-in are covered
  // too.
  ov::testing::CapturedDiagnostics capture;

  AuthClient& auth = client();
  const std::string email = signedUpAndIn(auth);
  const TotpSetupDetails setup = run(auth.setUpTotp());
  const std::string setupCode = testing::oathtoolTotp(setup.sharedSecret);
  run(auth.verifyTotpSetup(setupCode));
  run(auth.updateMfaPreference(std::nullopt, MfaPreferenceChange::preferred));
  // Signing out and in again brings the code challenge into the captured output as well.
  run(auth.signOut());
  run(auth.signIn(email, kNewPassword));
  const std::string code = testing::oathtoolTotp(setup.sharedSecret);
  run(auth.confirmSignIn(code));
  const AuthSession session = run(auth.fetchAuthSession(true));
  run(auth.credentials());
  capture.stop();
  const std::vector<std::string>& lines = capture.lines();

  // With no captured lines the search below would pass without having checked anything.
  ASSERT_FALSE(lines.empty());
  // Both one-time codes are listed, since they were made at different moments and may differ. The
  // tokens are those of the last forced refresh.
  const std::vector<std::string> secrets = {kNewPassword, setup.sharedSecret, setupCode,
                                            code,         session.idToken,    session.accessToken};
  for (const std::string& line : lines) {
    for (const std::string& secret : secrets) {
      // Looks for the secret anywhere in the line, so one embedded in a longer message is found
      // too.
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace ov::cloud
