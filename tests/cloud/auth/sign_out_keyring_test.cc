// Sign-out while the desktop keyring is away, against a real gnome-keyring-daemon on a private bus.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "cloud/auth/auth_client.h"
#include "cloud/auth/token_store.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/base64.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

namespace ov::cloud {
namespace {

using async::runUntilComplete;

// Borrowed from KeyringHold, which owns the session. It is null outside SetUp() and TearDown(), so
// it may be used only while tests run.
ov::testing::KeyringSession* keyring = nullptr;

// GoogleTest sets an environment up once before the first test and tears it down after the last,
// so the tests here share one keyring and must clean up what they store in it.
class KeyringHold : public ::testing::Environment {
 public:
  void SetUp() override {
    session_ = std::make_unique<ov::testing::KeyringSession>();
    keyring = session_.get();
  }
  void TearDown() override {
    // Cleared before the session is destroyed, so the global never points at a dead object.
    keyring = nullptr;
    session_.reset();
  }

 private:
  std::unique_ptr<ov::testing::KeyringSession> session_;
};

// The initialiser runs before main(), which registers the environment in time for the test run.
// GoogleTest takes ownership and deletes it, so nothing here may.
const auto* const kKeyring = ::testing::AddGlobalTestEnvironment(new KeyringHold);

std::string jwt(const std::string& payload) {
  return "eyJhbGciOiJSUzI1NiJ9." +
         crypto::base64UrlEncode(crypto::asBytes(payload), crypto::Padding::omit) + ".c2ln";
}

// The Secret Service returns; this process forgets its old connection as a new one would have
// none.
void keyringBack() {
  keyring->startKeyring();
  secret_service_disconnect();
}

// The stored session is found by the attributes kind and client, and the marker by its file name.
// The literal client-signout in those places must stay equal to userPoolClientId, or the checks
// would look at a different entry from the one the client uses.
class SignOutKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.userPoolId = "eu-west-1_Pool";
    config_.region = "eu-west-1";
    config_.userPoolClientId = "client-signout";
    // Nothing listens there: the global sign-out fails and only the local one counts.
    endpoints_.cognitoIdp = "http://127.0.0.1:9/";
    endpoints_.cognitoIdentity = "http://127.0.0.1:9/";
  }

  // Writes the session straight through TokenStore, so no sign-in has to succeed first. The exp
  // value 4102444800 is the start of the year 2100, which keeps the tokens unexpired.
  void saveSession() {
    SessionTokens tokens;
    tokens.accessToken = jwt(R"({"exp":4102444800})");
    tokens.idToken = jwt(R"({"sub":"s-1","cognito:username":"jane","exp":4102444800})");
    tokens.refreshToken = "refresh-secret";
    tokens.username = "jane";
    runUntilComplete(storeFor().save(tokens));
  }

  // The keyring outlives the fixture, so a session left behind could be restored by the next test.
  // The keyring has to be running again by now, which is why tests that stop it call
  // keyringBack().
  void TearDown() override {
    runUntilComplete(store_.remove({{"kind", "cloud-session"}, {"client", "client-signout"}}));
  }

  // Each call builds a new TokenStore, so anything a later one knows must have come from the
  // keyring or the marker file.
  TokenStore storeFor() { return TokenStore(store_, config_.userPoolClientId, marker()); }
  // The fixture does not create the data directory, so a test that writes the marker itself has to
  // create it first.
  std::filesystem::path marker() const { return dir_ / "data" / "signed-out-client-signout"; }

  // A new start of the program: a fresh client that restores what the keyring holds.
  std::unique_ptr<AuthClient> start() {
    auto auth = std::make_unique<AuthClient>(config_, endpoints_, AuthFlow::userPassword, http_,
                                             store_, clock_, marker());
    runUntilComplete(auth->restore());
    return auth;
  }

  std::optional<std::string> stored() {
    return runUntilComplete(store_.read({{"kind", "cloud-session"}, {"client", "client-signout"}}));
  }

  ov::testing::TempDir dir_;
  http::Client http_;
  secure_store::SecureStore store_{"com.orvanta.test.SignOut"};
  async::SystemClock clock_;
  AuthConfig config_;
  ServiceEndpoints endpoints_;
};

TEST_F(SignOutKeyringTest, KeyringAwayAtSignOut) {
  struct Case {
    const char* name;
    bool keyringAway;
  };
  // Both rounds use the same keyring entry and marker, so each must end with neither left. The
  // last checks of the loop prove that before the next round saves again.
  for (const Case& c : {Case{"keyring there", false}, Case{"keyring away", true}}) {
    saveSession();
    auto auth = start();
    ASSERT_TRUE(auth->isSignedIn()) << c.name;
    int signedOutEvents = 0;
    auth->listen([&](AuthEvent event) { signedOutEvents += event == AuthEvent::signedOut; });
    if (c.keyringAway) {
      // Stopped only after the restore: the client is signed in from memory, and what fails is the
      // removal of the stored copy.
      keyring->stopKeyring();
    }
    runUntilComplete(auth->signOut());
    EXPECT_FALSE(auth->isSignedIn()) << c.name;
    EXPECT_EQ(signedOutEvents, 1) << c.name;
    // The user is told when the stored session could not be removed.
    EXPECT_EQ(auth->storedSessionKept(), c.keyringAway) << c.name;
    // The marker stands in for a removal that could not be done, so it exists exactly when the
    // keyring was away.
    EXPECT_EQ(std::filesystem::exists(marker()), c.keyringAway) << c.name;
    if (c.keyringAway) {
      keyringBack();
      // Proves that a session is really there to restore. Without this, the checks on the next
      // start could pass merely because the keyring was empty.
      EXPECT_TRUE(stored().has_value()) << "the keyring kept the session while it was away";
    }
    // The next start never restores a session whose sign-out was asked for, and removes it.
    auto next = start();
    EXPECT_FALSE(next->isSignedIn()) << c.name;
    EXPECT_FALSE(stored().has_value()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(marker())) << c.name;
  }
}

TEST_F(SignOutKeyringTest, KeyringAwayAtTheNextStartTooStillRestoresNothing) {
  saveSession();
  auto auth = start();
  ASSERT_TRUE(auth->isSignedIn());
  keyring->stopKeyring();
  runUntilComplete(auth->signOut());
  EXPECT_TRUE(auth->storedSessionKept());
  // This start can neither read nor remove the entry, so it must leave the marker in place.
  // Otherwise the following start, with the keyring back, would restore the session.
  EXPECT_FALSE(start()->isSignedIn());  // keyring still away
  keyringBack();
  EXPECT_FALSE(start()->isSignedIn());
  EXPECT_FALSE(stored().has_value());
}

TEST_F(SignOutKeyringTest, ASessionSavedAfterTheMarkIsRestored) {
  std::filesystem::create_directories(marker().parent_path());
  // The marker must exist before save(), since the test shows that saving a new session clears an
  // older sign-out. If the marker stayed, the new session would count as signed out too.
  std::ofstream(marker()) << "x";
  SessionTokens tokens;
  tokens.accessToken = jwt(R"({"exp":4102444800})");
  tokens.idToken = jwt(R"({"sub":"s-2","cognito:username":"joe","exp":4102444800})");
  tokens.refreshToken = "r2";
  runUntilComplete(storeFor().save(tokens));
  EXPECT_FALSE(std::filesystem::exists(marker()));
  const auto loaded = runUntilComplete(storeFor().load());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->refreshToken, "r2");
}

}  // namespace
}  // namespace ov::cloud
