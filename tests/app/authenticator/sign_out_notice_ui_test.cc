// What the user sees when signing out while the desktop keyring is away: the sign-in screen and a
// snack bar saying the saved sign-in stays until the keyring can be reached. Real keyring daemon.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <libsecret/secret.h>

#include <memory>

#include "app/authenticator/authenticator.h"
#include "cloud/auth/auth_client.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/crypto/base64.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using async::runUntilComplete;

// Borrowed from KeyringHold, which owns the session; null before its SetUp and after its TearDown.
// The tests use it to stop and start the daemon.
testing::KeyringSession* keyring = nullptr;

// Keeps one keyring session for the whole test program. The global pointer is cleared before the
// session is destroyed, so it never points to a dead one.
class KeyringHold : public ::testing::Environment {
 public:
  void SetUp() override {
    session_ = std::make_unique<testing::KeyringSession>();
    keyring = session_.get();
  }
  void TearDown() override {
    keyring = nullptr;
    session_.reset();
  }

 private:
  std::unique_ptr<testing::KeyringSession> session_;
};

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const kKeyring = ::testing::AddGlobalTestEnvironment(new KeyringHold);

// Compared for equality with the snack bar and the accessible label, so a change to the wording
// must be made here too.
constexpr const char* kKeptText =
    "Signed out, but the saved sign-in could not be removed from the desktop keyring. It will not "
    "be used again and is removed the next time the keyring can be reached.";

// Only the payload varies. Header and signature are constants, so such a token suits code that
// reads the claims without verifying the signature.
std::string jwt(const std::string& payload) {
  return "eyJhbGciOiJSUzI1NiJ9." +
         crypto::base64UrlEncode(crypto::asBytes(payload), crypto::Padding::omit) + ".c2ln";
}

class SignOutNoticeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    config_.userPoolId = "eu-west-1_Pool";
    config_.region = "eu-west-1";
    config_.userPoolClientId = "client-notice";
    // Nothing listens there: only the local sign-out counts.
    endpoints_.cognitoIdp = "http://127.0.0.1:9/";
    endpoints_.cognitoIdentity = "http://127.0.0.1:9/";
  }

  void TearDown() override {
    // The session is stored in a real keyring and would outlast the test. This call needs the
    // daemon, so a test that stops it must start it again before it ends.
    runUntilComplete(store_.remove({{"kind", "cloud-session"}, {"client", "client-notice"}}));
  }

  // Gets a signed-in client without any network: the tokens are saved as an earlier run would have
  // left them, and restore reads them back. Both sides must use the same store, client id and
  // marker path to find the same session.
  std::unique_ptr<cloud::AuthClient> signedInClient() {
    const std::filesystem::path marker = dir_ / "signed-out-client-notice";
    cloud::SessionTokens tokens;
    // The expiry lies far in the future, so the tokens still count as valid when they are
    // restored.
    tokens.accessToken = jwt(R"({"exp":4102444800})");
    tokens.idToken = jwt(R"({"sub":"s-1","cognito:username":"jane","exp":4102444800})");
    tokens.refreshToken = "refresh-secret";
    tokens.username = "jane";
    runUntilComplete(cloud::TokenStore(store_, config_.userPoolClientId, marker).save(tokens));
    auto auth = std::make_unique<cloud::AuthClient>(
        config_, endpoints_, cloud::AuthFlow::userPassword, http_, store_, clock_, marker);
    runUntilComplete(auth->restore());
    return auth;
  }

  testing::TempDir dir_;
  // These are handed to the client that signedInClient returns. As fixture members they outlive
  // it, since the test holds the client in a local.
  http::Client http_;
  secure_store::SecureStore store_{"com.orvanta.test.SignOutNotice"};
  async::SystemClock clock_;
  cloud::AuthConfig config_;
  cloud::ServiceEndpoints endpoints_;
};

TEST_F(SignOutNoticeTest, SnackBarOnlyWhenTheKeyringKeptTheSession) {
  for (const bool keyringAway : {false, true}) {
    SCOPED_TRACE(keyringAway ? "keyring away" : "keyring there");
    auto auth = signedInClient();
    ASSERT_TRUE(auth->isSignedIn());
    // Sign-out runs on the client, so the scope is declared after it and is destroyed first.
    async::TaskScope scope("SignOutNoticeTest");
    // The notice stays until the test has read it: its time passes only when the test says.
    async::FakeTimers snackbarTimers;
    // Locals are destroyed in reverse order, so the window goes before the timers, the scope and
    // the client that its widgets use.
    test::UiHarness ui;
    auto* flow = Gtk::make_managed<Authenticator>(
        auth.get(), PasswordPolicy{},
        [](Authenticator&) -> Gtk::Widget* {
          // The widget name is what the test waits for to know that the sign-in screen is up.
          auto* signIn = Gtk::make_managed<Gtk::Button>("Sign in");
          signIn->set_name("sign-in-stand-in");
          return signIn;
        },
        [&] {
          auto* signOut = Gtk::make_managed<Gtk::Button>("Sign out");
          // A click handler cannot wait for a coroutine, so the scope runs the sign-out and holds
          // it until it is done.
          signOut->signal_clicked().connect([&] { scope.spawn(auth->signOut()); });
          return signOut;
        });
    auto* shell = Gtk::make_managed<ui::Shell>(*flow);
    // Must come before sign-out, so that the notice is timed by the fake timers from the start.
    shell->snackbars().useTimers(snackbarTimers);
    ui.show(*shell);
    Gtk::Widget* signOut = ui.findByText("Sign out");
    ASSERT_NE(signOut, nullptr);

    // The daemon is stopped only now, because saving and restoring the session above needed it.
    if (keyringAway)
      keyring->stopKeyring();
    signOut->grab_focus();
    ui.pressKey(GDK_KEY_Return);
    // Waited for in both passes: the user reaches the sign-in screen even when the keyring cannot
    // be reached.
    ui.pumpUntil([&] { return ui.findByName("sign-in-stand-in") != nullptr; });
    if (keyringAway) {
      ui.pumpUntil([&] { return shell->snackbars().currentText() == kKeptText; });
      // A screen reader finds the notice as a label in the window.
      EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "label", kKeptText));
      keyring->startKeyring();
      // Drops libsecret's cached connection, so the next call, at the latest the one in TearDown,
      // connects to the restarted daemon.
      secret_service_disconnect();
    } else {
      // There is no event to wait for when nothing should appear, so the window is left to settle
      // first.
      ui.settle();
      EXPECT_EQ(shell->snackbars().currentText(), "");
    }
  }
}

}  // namespace
}  // namespace ov
