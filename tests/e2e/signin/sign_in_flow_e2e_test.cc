// The sign-in screen against the dev cloud, driven in-process as a person would: typing and
// clicking in a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

#include "app/app_root.h"
#include "app/authenticator/authenticator.h"
#include "app/authenticator/lost_code_row.h"
#include "app/home/home_screen.h"
#include "app/l10n/app_language.h"
#include "app/l10n/localization_scope.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/startup/version_gate.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;
using testing::DevCloud;

// Registered while the globals are set up, before the tests run. GoogleTest owns the objects, sets
// the environments up in this order, the keyring and then the session bus, and takes them down in
// reverse. The variables only give the calls a place to run.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

const std::string kDemoEmail = "demo@orvanta.test";
const std::string kDemoPassword = "OrvantaDemo#2026";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// Each test builds its own AppRoot on scratch preferences. The installation settings, the keyring
// and the chosen language are shared between tests, so a test must not leave a login or a language
// behind.
class SignInFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::initToolkit();
    settings_ = std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation());
  }

  void SetUp() override {
    // The tests find widgets by their English texts, so the language is fixed rather than taken
    // from the surroundings.
    AppLanguage::chosen().setValue(std::string("en"));
    // AppRoot gets a reference to the settings and a pointer to the preferences, so both must
    // outlive it: settings_ is static, and prefs_ is declared before root_ and therefore destroyed
    // after it.
    root_ =
        std::make_unique<AppRoot>(*settings_, AppRoot::Platform{.preferences = &prefs_.store()});
    cloud().configure(amplifyConfig);
  }

  void TearDown() override {
    // A login left over could take the next test's application past the sign-in screen. The chosen
    // language is reset too, as it lives outside the fixture.
    if (cloud().auth().isSignedIn()) {
      run(cloud().auth().signOut());
    }
    AppLanguage::chosen().setValue(std::nullopt);
  }

  cloud::CloudClient& cloud() { return root_->cloud(); }

  // The version check is left out by handing in its result as not blocked. The widget is managed,
  // so it belongs to the window it is shown in, and the returned reference is good only as long as
  // that holds it.
  MyApp& showApp(UiHarness& ui) {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, root_->services());
    ui.show(*app);
    return *app;
  }

  static void signIn(UiHarness& ui, const std::string& email, const std::string& password) {
    Gtk::Widget* emailField = ui.findByName("sign-in-email");
    Gtk::Widget* passwordField = ui.findByName("sign-in-password");
    ASSERT_TRUE(emailField && passwordField);
    // The field can come back filled with the address typed before, and typing would add to it.
    // The password field is taken as it is.
    static_cast<Gtk::Entry*>(emailField)->set_text("");
    ui.type(*emailField, email);
    ui.type(*passwordField, password);
    ASSERT_TRUE(ui.click(*ui.findByName("sign-in-main")));
  }

  static std::string snackbarText(UiHarness& ui) {
    ui::SnackbarHost* host = ui.findFirst<ui::SnackbarHost>();
    return host ? host->currentText() : std::string();
  }

  static std::unique_ptr<settings::InstallationSettings> settings_;
  testing::ScratchPreferences prefs_;
  std::unique_ptr<AppRoot> root_;
  http::Client http_;
};

std::unique_ptr<settings::InstallationSettings> SignInFlowTest::settings_;

TEST_F(SignInFlowTest, DemoLoginReachesTheSignedInPageAndSignOutReturns) {
  UiHarness ui;
  showApp(ui);
  // The address goes in with spaces around it. The sign-in must succeed all the same, and the last
  // check finds the field without them.
  signIn(ui, "  " + kDemoEmail + " ", kDemoPassword);
  ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; });
  EXPECT_EQ(ui.findByName("sign-in-email"), nullptr);

  // Signing out from anywhere brings the sign-in screen back.
  run(cloud().auth().signOut());
  ui.pumpUntil([&] { return ui.findByName("sign-in-email") != nullptr; });
  // The e-mail typed before stays for the rest of the run.
  EXPECT_EQ(test::UiHarness::textOf(*ui.findByName("sign-in-email")), kDemoEmail);
}

// Counts its living C++ objects of one kind.
struct Counted : Gtk::Label {
  // The counter goes up with each construction and down with each destruction, so it falls only
  // when the widget itself is freed, not when it is merely hidden or taken out of its container.
  explicit Counted(int& alive) : Gtk::Label("counted"), alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }
  int& alive_;
};

TEST_F(SignInFlowTest, EachSideIsFreedWhenTheOtherReplacesIt) {
  UiHarness ui;
  int signInScreens = 0;
  int roots = 0;
  // The flow gets one builder for its sign-in side and one for the application's side and calls
  // them as the login changes. The test signs in and out through the client, so the flow has to
  // notice the change and swap the sides by itself.
  auto* flow = Gtk::make_managed<Authenticator>(
      &cloud().auth(), PasswordPolicy{},
      [&signInScreens](Authenticator&) -> Gtk::Widget* {
        return Gtk::make_managed<Counted>(signInScreens);
      },
      [&roots]() -> Gtk::Widget* {
        // The counted label sits inside a box, so its count falls only if freeing the root frees
        // the children too.
        auto* root = Gtk::make_managed<Gtk::Box>();
        root->pack_start(*Gtk::make_managed<Counted>(roots));
        return root;
      });
  ui.show(*Gtk::make_managed<ui::Shell>(*flow));
  EXPECT_EQ(signInScreens, 1);

  run(cloud().auth().signIn(kDemoEmail, kDemoPassword));
  ui.pumpUntil([&] { return flow->showingApplication(); });
  EXPECT_EQ(roots, 1);
  ui.pumpUntil([&] { return signInScreens == 0; });

  run(cloud().auth().signOut());
  // Signing out builds a new sign-in screen, taking the count from 0 back to 1, while the root's
  // count falls to 0. The last check makes sure no second screen was built during the waits.
  ui.pumpUntil([&] { return signInScreens == 1; });
  ui.pumpUntil([&] { return roots == 0; });
  EXPECT_EQ(signInScreens, 1);
}

TEST_F(SignInFlowTest, WrongPasswordShowsTheMessage) {
  UiHarness ui;
  showApp(ui);
  signIn(ui, kDemoEmail, "not-the-password");
  const std::string message = "Incorrect email or password.";
  // Said beside the password, which has the focus again with its text selected to type over.
  ui.pumpUntil([&] { return ui.findByName("sign-in-password-error") != nullptr; });
  auto* error = static_cast<Gtk::Label*>(ui.findByName("sign-in-password-error"));
  EXPECT_EQ(error->get_text(), message);
  auto* password = static_cast<Gtk::Entry*>(ui.findByName("sign-in-password"));
  ASSERT_NE(password, nullptr);
  ui.pumpUntil([&] { return ui.window().get_focus() == password; });
  int start = 0;
  int end = 0;
  EXPECT_TRUE(password->get_selection_bounds(start, end));
  // All of it is selected: "not-the-password" has 16 characters. The next password typed therefore
  // replaces the wrong one, and the attempt below needs no clearing.
  EXPECT_EQ(end - start, int(std::string("not-the-password").size()));
  AtkObject* field = gtk_widget_get_accessible(GTK_WIDGET(password->gobj()));
  EXPECT_STREQ(atk_object_get_description(field), message.c_str());
  // This call hands over a reference, released further down with g_object_unref(). The relation
  // ties the field to its error label, so assistive technology can tell which field the message is
  // about.
  AtkRelationSet* relations = atk_object_ref_relation_set(field);
  EXPECT_TRUE(atk_relation_set_contains_target(
      relations, ATK_RELATION_ERROR_MESSAGE, gtk_widget_get_accessible(GTK_WIDGET(error->gobj()))));
  g_object_unref(relations);
  EXPECT_TRUE(UiHarness::hasAccessible(ui.accessibleNodes(), "notification", message));
  EXPECT_EQ(snackbarText(ui), "") << "said once, beside the field";
  EXPECT_FALSE(cloud().auth().isSignedIn());

  // The next attempt clears it.
  ui.type(*password, kDemoPassword);
  ui.pressKey(GDK_KEY_Return);
  // Checked without a wait: the message has to go as the attempt starts, not when its answer
  // comes.
  EXPECT_EQ(ui.findByName("sign-in-password-error"), nullptr);
  ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; });
}

TEST_F(SignInFlowTest, SignUpConfirmWithTheCodeThenSignedIn) {
  UiHarness ui;
  showApp(ui);
  ui.click(*ui.findByName("sign-up-link"));
  ui.pumpUntil([&] { return ui.findByText("Create Account", Role::button); });

  const std::string email = DevCloud::uniqueEmail("signup");
  const std::string password = "Fresh#Pass2026";
  std::vector<Gtk::Widget*> entries = ui.findAll({.role = Role::entry});
  ASSERT_EQ(entries.size(), 3u);
  // A mismatch of the two passwords is caught before anything is sent.
  ui.type(*entries[0], email);
  ui.type(*entries[1], password);
  ui.type(*entries[2], password + "x");
  ui.click(*ui.findByText("Create Account", Role::button));
  ui.pumpUntil([&] { return ui.findByText("Passwords do not match."); });
  // Only the repetition is wrong, so only it is emptied and typed again; the other two fields must
  // have kept their text.
  static_cast<Gtk::Entry*>(entries[2])->set_text("");
  ui.type(*entries[2], password);
  ui.click(*ui.findByText("Create Account", Role::button));
  ui.pumpUntil([&] { return ui.findByName("confirm-account-form"); });
  EXPECT_EQ(test::UiHarness::textOf(*ui.findByName("confirm-email")), email);

  // Read after the confirm form is up, because the sign-up sends the mail.
  const std::string code = DevCloud::lastCode(http_, email);
  ASSERT_FALSE(code.empty());
  ui.type(*ui.findByName("confirm-code"), code);
  ui.click(*ui.findByName("confirm-main"));
  ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; });
  EXPECT_TRUE(cloud().auth().isSignedIn());
}

TEST_F(SignInFlowTest, TotpLoginAsksForTheCode) {
  // A login with an authenticator app, set up through the client.
  const std::string email = DevCloud::uniqueEmail("totp");
  const std::string password = "Fresh#Pass2026";
  cloud::AuthClient& auth = cloud().auth();
  run(auth.signUp(email, password, email));
  run(auth.confirmSignUp(email, DevCloud::lastCode(http_, email)));
  run(auth.signIn(email, password));
  const cloud::TotpSetupDetails setup = run(auth.setUpTotp());
  run(auth.verifyTotpSetup(testing::oathtoolTotp(setup.sharedSecret)));
  run(auth.updateMfaPreference(std::nullopt, cloud::MfaPreferenceChange::preferred));
  // The set-up uses the application's own client, so it must be signed out again before the
  // application is shown, or there would be no sign-in screen to test.
  run(auth.signOut());

  UiHarness ui;
  showApp(ui);
  signIn(ui, email, password);
  // The field may be in the window before it can be used, so being found is not enough: it must be
  // visible and sensitive too.
  ui.pumpUntil([&] {
    Gtk::Widget* code = ui.findByName("sign-in-code");
    return code != nullptr && code->is_visible() && code->is_sensitive();
  });
  EXPECT_NE(ui.findByText("Verify code", Role::button), nullptr);
  EXPECT_FALSE(ui.findByName("sign-in-password")->is_sensitive());
  // The code field has the focus: the code is typed and sent by keyboard alone.
  Gtk::Widget* code = ui.findByName("sign-in-code");
  EXPECT_TRUE(code->is_focus());
  for (const char ch : testing::oathtoolTotp(setup.sharedSecret))
    ui.pressKey(gdk_unicode_to_keyval(static_cast<unsigned char>(ch)));
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; });
}

TEST_F(SignInFlowTest, GermanFromTheLanguageMenuChangesTheTextsAtOnce) {
  UiHarness ui;
  showApp(ui);
  ASSERT_NE(ui.findByText("Sign In", Role::button), nullptr);
  // Every text of the sign-in screen but the product name and the version line is the
  // catalogue's; the field hints are placeholders, not labels.
  auto catalogueTexts = [&ui] {
    std::set<std::string> texts;
    for (const std::string& text : ui.texts()) {
      if (text != "Orvanta" && text.rfind("Version: ", 0) != 0 && !text.empty())
        texts.insert(text);
    }
    for (Gtk::Widget* entry : ui.findAll({.role = Role::entry})) {
      if (auto* field = dynamic_cast<Gtk::Entry*>(entry))
        texts.insert(field->get_placeholder_text());
    }
    texts.erase("");
    return texts;
  };
  const std::set<std::string> english = catalogueTexts();
  // Keeps the comparison below from passing on an almost empty screen.
  ASSERT_GE(english.size(), 6u);
  auto* menu = dynamic_cast<Gtk::MenuButton*>(ui.findByName("language-menu"));
  ASSERT_NE(menu, nullptr);
  menu->set_active(true);
  Gtk::CheckMenuItem* german = nullptr;
  for (Gtk::Widget* child : menu->get_popup()->get_children()) {
    auto* item = dynamic_cast<Gtk::CheckMenuItem*>(child);
    if (item && item->get_label() == "Deutsch")
      german = item;
  }
  ASSERT_NE(german, nullptr);
  german->activate();
  menu->get_popup()->popdown();
  menu->set_active(false);
  ui.settle();
  ui.pumpUntil([&] { return ui.findByText("Anmelden", Role::button) != nullptr; });
  // Kept in the application's preferences for the next start.
  ui.pumpUntil([&] { return prefs::Preferences(prefs_.file()).getString("appLanguage") == "de"; });
  EXPECT_EQ(ui.findByText("Sign In", Role::button), nullptr);
  EXPECT_NE(ui.findByText("E-Mail"), nullptr);
  EXPECT_NE(
      ui.findByText("Noch kein Konto oder die App noch nie genutzt? Registrieren", Role::button),
      nullptr);
  const std::set<std::string> germanTexts = catalogueTexts();
  // Equal counts show that no text was dropped or merged; the loop shows that none kept its
  // English wording. A word that is the same in both languages would fail here as well.
  EXPECT_EQ(germanTexts.size(), english.size());
  for (const std::string& text : english) {
    EXPECT_EQ(germanTexts.count(text), 0u) << "still in English: " << text;
  }
  ui.screenshot("sign_in_screen_de.png");

  signIn(ui, kDemoEmail, "not-the-password");
  ui.pumpUntil([&] { return ui.findByText("E-Mail oder Passwort ist falsch.") != nullptr; });
}

TEST_F(SignInFlowTest, LostCodeRowSendsTheSignUpCodeAgain) {
  const std::string email = DevCloud::uniqueEmail("lostcode");
  run(cloud().auth().signUp(email, "Fresh#Pass2026", email));
  const std::string first = DevCloud::lastCode(http_, email);

  // The flow's row on a screen of its own: no step of the application's sign-in screen shows it.
  UiHarness ui;
  // Filled in by the builder when the flow makes its sign-in side, so it is checked before use.
  LostCodeRow* row = nullptr;
  auto* flow = Gtk::make_managed<Authenticator>(
      &cloud().auth(), PasswordPolicy{},
      [&row](Authenticator& f) -> Gtk::Widget* {
        row = Gtk::make_managed<LostCodeRow>(f);
        return row;
      },
      [] { return Gtk::make_managed<Gtk::Label>("signed in"); });
  auto* shell = Gtk::make_managed<ui::Shell>(*flow);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  ASSERT_NE(row, nullptr);
  EXPECT_NE(ui.findByText("Lost your code?"), nullptr);
  // There is no e-mail field on this screen; the row takes the address from the flow's state.
  flow->state().setUsername(email);
  ASSERT_TRUE(ui.click(row->sendButton()));
  ui.pumpUntil([&] { return row->sendButton().is_sensitive(); });
  const std::string sent = "A confirmation code has been sent";
  EXPECT_EQ(snackbarText(ui).rfind(sent, 0), 0u) << snackbarText(ui);
  const std::string second = DevCloud::lastCode(http_, email);
  EXPECT_FALSE(second.empty());
  // A different code shows that a new mail went out and that the first one was not just read
  // again.
  EXPECT_NE(second, first);
  // The new code confirms the login.
  run(cloud().auth().confirmSignUp(email, second));

  // An address without a login is answered as one with a login, its destination masked alike,
  // so the row cannot tell who has an account. Shown once the first message has had its time.
  flow->state().setUsername(DevCloud::uniqueEmail("nobody"));
  ASSERT_TRUE(ui.click(row->sendButton()));
  ui.pumpUntil(
      [&] { return snackbarText(ui) == "A confirmation code has been sent to n***@o***."; });

  // A row already on the screen has to take up the new language by itself.
  AppLanguage::chosen().setValue(std::string("de"));
  ui.pumpUntil([&] { return ui.findByText("Code senden", Role::button) != nullptr; });
}

TEST_F(SignInFlowTest, VersionGateReadsTheLinuxRowWithTheApiKey) {
  // The seeded row asks for nothing: the answer arrives and the run is not blocked.
  VersionGateResult result = run(checkMinVersion(
      {"1.0.0", 1}, [this](cloud::GraphQLRequest r) { return cloud().api().query(std::move(r)); }));
  EXPECT_FALSE(result.blocked);
  // The minimum of the row read from the cloud; 1.0.0 is not below it, so the gate stays open.
  EXPECT_EQ(result.minVersion, "0.0.0");
}

}  // namespace
}  // namespace ov
