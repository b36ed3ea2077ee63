// The real program under Xvfb against the dev cloud, driven through the accessibility bus as an
// assistive technology would: fields filled in, buttons pressed, texts read from the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "cloud/auth/auth_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/accessible_tree.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;
using testing::signIn;

TEST(RealProgramE2eTest, NewerVersionRequiredShowsOnlyTheUpdateScreen) {
  http::Client http;
  // Has to be in place before the program starts, since its first screen depends on it. Being
  // declared first, it is also destroyed last, after the program. The minimum of 99.0.0 is meant
  // to lie above the program's own version.
  testing::AppConfigRow linuxRow(http, {{"id", "linux"},
                                        {"platform", "linux"},
                                        {"minVersion", "99.0.0"},
                                        {"forceUpdate", true},
                                        {"storeUrl", ""}});
  Program program;
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) { return t.has("Update Required"); }))
      << describe(AccessibleTree::of(program.pid()));
  // The tree is a picture of one moment, so it is read only after the awaited text is there.
  AccessibleTree tree = AccessibleTree::of(program.pid());
  EXPECT_NE(tree.find("push button", "Reload Page"), nullptr) << describe(tree);
  EXPECT_NE(tree.find("push button", "Close"), nullptr);
  EXPECT_EQ(tree.find("push button", "Sign In"), nullptr);
  // Besides the missing button, no text field may be reachable over the bus, so the sign-in form
  // is not merely covered.
  EXPECT_TRUE(tree.all("text").empty());
}

TEST(RealProgramE2eTest, WrongPasswordThenDemoLoginReachesTheHomeScreen) {
  Program program;
  signIn(program, "demo@orvanta.test", "not-the-password");
  EXPECT_TRUE(program.waitFor(shows("Incorrect email or password.")))
      << describe(AccessibleTree::of(program.pid()));
  // Read anew, since the screen has changed with the failed attempt. Only the password is set
  // again; the e-mail is still there from signIn(), and the second attempt depends on it.
  AccessibleTree tree = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::setText(*tree.all("password text").at(0), "OrvantaDemo#2026"));
  ASSERT_TRUE(AccessibleTree::press(*tree.find("push button", "Sign In")));
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, SignUpThenConfirmWithTheMailedCodeSignsIn) {
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-signup");
  const std::string password = "Fresh#Pass2026";
  Program program;
  ASSERT_TRUE(program.waitFor(shows("Don't have an account or never used the app? Sign Up")));
  AccessibleTree signInScreen = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::press(
      *signInScreen.find("push button", "Don't have an account or never used the app? Sign Up")));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Create Account") != nullptr;
  })) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree signUp = AccessibleTree::of(program.pid());
  // Hidden entries have the role "password text", others "text". The form is told by these counts:
  // one e-mail field, then the password and its repetition in that order.
  auto passwords = signUp.all("password text");
  ASSERT_EQ(signUp.all("text").size(), 1u) << describe(signUp);
  ASSERT_EQ(passwords.size(), 2u) << describe(signUp);
  ASSERT_TRUE(AccessibleTree::setText(*signUp.all("text")[0], email));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[0], password));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[1], password));
  ASSERT_TRUE(AccessibleTree::press(*signUp.find("push button", "Create Account")));

  ASSERT_TRUE(program.waitFor(shows("Confirm your account")))
      << describe(AccessibleTree::of(program.pid()));
  AccessibleTree confirm = AccessibleTree::of(program.pid());
  auto fields = confirm.all("text");
  ASSERT_EQ(fields.size(), 2u) << describe(confirm);  // e-mail, code
  // The code is asked for only now: the confirm screen shows that the sign-up has gone through,
  // and with it the mail.
  ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::DevCloud::lastCode(http, email)));
  ASSERT_TRUE(AccessibleTree::press(*confirm.find("push button", "Confirm")));
  // Confirming leads straight home; the password is not asked for again.
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, AuthenticatorAppLoginAsksForTheCode) {
  // A login with an authenticator app, set up through a client of the test's own.
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-totp");
  const std::string password = "Fresh#Pass2026";
  secure_store::SecureStore keyring;
  async::SystemClock clock;
  std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http, keyring, clock);
  // A generic lambda takes a task of whatever result type, so the calls below can be waited for
  // one by one.
  auto run = [](auto task) { return async::runUntilComplete(std::move(task)); };
  // Signed in, because the authenticator is set up for the current login; verified with a first
  // code, because only then can it be preferred. `preferred` is what makes the program's sign-in
  // below ask for a code.
  run(auth->signUp(email, password, email));
  run(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  run(auth->signIn(email, password));
  const cloud::TotpSetupDetails setup = run(auth->setUpTotp());
  run(auth->verifyTotpSetup(testing::oathtoolTotp(setup.sharedSecret)));
  run(auth->updateMfaPreference(std::nullopt, cloud::MfaPreferenceChange::preferred));
  run(auth->signOut());

  // Started after the login is complete, so the program meets the authenticator at its first
  // sign-in.
  Program program;
  signIn(program, email, password);
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Verify code") != nullptr;
  })) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree codeStep = AccessibleTree::of(program.pid());
  auto fields = codeStep.all("text");
  ASSERT_EQ(fields.size(), 2u) << describe(codeStep);  // e-mail, code
  // Worked out afresh from the same secret, since the code used for the set-up may have run out.
  ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::oathtoolTotp(setup.sharedSecret)));
  ASSERT_TRUE(AccessibleTree::press(*codeStep.find("push button", "Verify code")));
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, GermanFromTheLanguageMenu) {
  Program program;
  ASSERT_TRUE(program.waitFor(shows("Sign In")));
  AccessibleTree english = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::press(*english.find("toggle button", "Language")));
  // The menu's items are waited for before the tree is read; a tree read right after the press
  // could lack them.
  ASSERT_TRUE(program.waitFor(shows("Deutsch"))) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree menu = AccessibleTree::of(program.pid());
  const AccessibleTree::Node* german = nullptr;
  for (const auto& node : menu.nodes()) {
    // Searched as a part of the role, so that "check menu item" and "radio menu item" match as
    // well as "menu item".
    if (node.name == "Deutsch" && node.role.find("menu item") != std::string::npos)
      german = &node;
  }
  ASSERT_NE(german, nullptr) << describe(menu);
  ASSERT_TRUE(AccessibleTree::press(*german));
  ASSERT_TRUE(program.waitFor(shows("Anmelden"))) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree after = AccessibleTree::of(program.pid());
  // "Email" and "E-Mail" are alike but for the hyphen and a capital, so the English label is
  // checked as gone and the German one as present.
  EXPECT_FALSE(after.has("Sign In"));
  EXPECT_FALSE(after.has("Email"));
  EXPECT_TRUE(after.has("E-Mail"));
  EXPECT_TRUE(after.has("Noch kein Konto oder die App noch nie genutzt? Registrieren"));
}

}  // namespace
}  // namespace ov
