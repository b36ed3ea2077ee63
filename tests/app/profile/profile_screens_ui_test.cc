// The profile's screens under Xvfb against fakes: the profile with two-factor set-up by
// keyboard, its QR code and what a screen reader reads; notification settings saved and read
// again; the chat profile editor; the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>
#include <set>

#include "app/l10n/localization_scope.h"
#include "app/profile/edit_profile_screen.h"
#include "app/profile/notification_settings_screen.h"
#include "app/profile/profile_screen.h"
#include "app/profile/view_profile_screen.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/app/profile/profile_fake_backend.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/layout_audit.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/qr_code.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using test::Role;
using testing::ProfileFakeBackend;
using namespace std::chrono_literals;

// What the layout audit finds about sizes and places, its contrast checks left out.
std::vector<test::LayoutFinding> misplaced(Gtk::Window& window, int width) {
  std::vector<test::LayoutFinding> found;
  for (test::LayoutFinding& finding : test::auditLayout(window, width)) {
    // Just these three kinds are dropped; other findings pass through in the order the audit gave
    // them.
    const bool contrast = finding.check == test::LayoutCheck::lowContrast ||
                          finding.check == test::LayoutCheck::stateContrast ||
                          finding.check == test::LayoutCheck::iconContrast;
    if (!contrast)
      found.push_back(std::move(finding));
  }
  return found;
}

// Puts one screen in a real window over an account held in the fixture's own fields. The callbacks
// of profileDependencies() read and write those fields: enabled_ is the account's two-factor
// state, which the screen both reads and changes, while verified_, copied_, setups_ and signedOut_
// record what the screen asked for. A test sets the fields first, then calls open(), then pumps
// the main loop until the awaited text or widget appears, because the answers come through
// coroutines.
class ProfileScreensTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so GTK is ready when the ui_ member and the
  // tests' widgets are constructed.
  static void SetUpTestSuite() { ui::initToolkit(); }
  void TearDown() override {
    // The GTK settings belong to the whole process, so a test that turned the dark theme on would
    // otherwise leave it on for the tests after it.
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  void open(Gtk::Widget& screen, const std::string& language = "en") {
    // The caller has already built the screen when this runs, so the language reaches it through
    // the scope on root_ and not through its constructor. The scope and the shell are therefore in
    // place before the screen is pushed.
    root_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    scope_ = std::make_unique<LocalizationScope>(*root_, std::vector<std::string>{language});
    shell_ = Gtk::make_managed<ui::Shell>(*root_);
    // Set before the push, so a message shown while the screen opens is already on the test's
    // time.
    shell_->snackbars().useTimers(snackbarTimers_);
    ui_.show(*shell_);
    shell_->navigator().push(screen);
    ui_.settle();
  }

  // A shown control by the name a screen reader reads for it.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({})) {
      // A label with the same words is passed over because it cannot take the focus. The name must
      // match in full, the first match wins, and nullptr means there is none, which callers check
      // or rely on when they wait.
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    }
    return nullptr;
  }

  std::vector<std::string> unnamedControls() { return testing::unnamedControls(ui_); }

  bool hasNode(std::string_view role, std::string_view name) {
    return test::UiHarness::hasAccessible(ui_.accessibleNodes(), role, name);
  }

  // The callbacks hold `this` and look at the fields when they are called, so a test may still
  // change secret_ or enabled_ after this returns and before the screen asks.
  ProfileModel::Dependencies profileDependencies() {
    ProfileModel::Dependencies deps;
    deps.userAttributes = []() -> async::Task<cloud::UserAttributes> {
      co_return cloud::UserAttributes{{"email", "tester@orvanta.example"}};
    };
    deps.mfaPreference = [this]() -> async::Task<cloud::MfaPreference> {
      cloud::MfaPreference preference;
      if (enabled_)
        preference.enabled.insert(cloud::MfaType::totp);
      co_return preference;
    };
    deps.setUpTotp = [this]() -> async::Task<cloud::TotpSetupDetails> {
      ++setups_;
      co_return cloud::TotpSetupDetails{secret_, "tester"};
    };
    deps.verifyTotpSetup = [this](std::string code) -> async::Task<void> {
      // Every code is accepted: returning without an exception is the success the screen goes by.
      // A test therefore checks verified_ to see what was really sent.
      verified_.push_back(code);
      co_return;
    };
    deps.updateMfaPreference = [this](auto, auto totp) -> async::Task<void> {
      // Only `preferred` for the authenticator code counts as on; another value turns it off. The
      // text message argument is ignored.
      enabled_ = totp == cloud::MfaPreferenceChange::preferred;
      co_return;
    };
    deps.signOut = [this]() -> async::Task<void> {
      signedOut_ = true;
      co_return;
    };
    deps.copyToClipboard = [this](const std::string& text) { copied_.push_back(text); };
    deps.openExternal = [](std::string) -> async::Task<bool> { co_return false; };
    // Everyone counts as a tester here, whatever the e-mail, so the chat profile card is part of
    // each profile these tests open.
    deps.isTester = [](const std::optional<std::string>&) { return true; };
    deps.versionName = "1.4.0";
    deps.buildNumber = "77";
    // Shared with the fixture so that a test can compare what the screen draws with the set-up it
    // keeps.
    deps.pending = &pending_;
    return deps;
  }

  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers_;
  // Declared after snackbarTimers_ and so destroyed before it: the timers lent to the shell
  // outlive the harness that shows the shell.
  test::UiHarness ui_;
  // A managed widget, as shell_ is: its GTK container owns it, and the pointer here must not be
  // deleted.
  Gtk::Box* root_ = nullptr;
  std::unique_ptr<LocalizationScope> scope_;
  ui::Shell* shell_ = nullptr;
  PendingTotpSetup pending_;
  // Put into the set-up when the screen asks for one, so a test that needs another secret sets it
  // before pressing Enable.
  std::string secret_ = "JBFHX9CSUMMI2IFV";
  bool enabled_ = false;
  int setups_ = 0;
  bool signedOut_ = false;
  std::vector<std::string> verified_;
  std::vector<std::string> copied_;
  int chatProfileOpened_ = 0;
};

TEST_F(ProfileScreensTest, TwoFactorSetUpByKeyboardWithItsQrCode) {
  auto* screen = Gtk::make_managed<ProfileScreen>(
      profileDependencies(), ProfileRoutes{.chatProfile = [this]() -> Gtk::Widget* {
                                             // Counts the presses and gives no page, so the test
                                             // can check that the card asked for its editor
                                             // without building one.
                                             ++chatProfileOpened_;
                                             return nullptr;
                                           },
                                           .notifications = {}});
  open(*screen);
  // The e-mail arrives through a coroutine after the screen is shown, so its text is the sign that
  // the account has been read.
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  ui_.settle();
  EXPECT_NE(ui_.findByText("Two-factor authentication is currently disabled."), nullptr);
  EXPECT_NE(ui_.findByText("Version 1.4.0", Role::button), nullptr);
  std::cout << "screenshot " << ui_.screenshot("profile_screen.png") << "\n";

  // A screen reader finds every control by name, reads the address (not its title) and each
  // card's title with its line.
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  // The accessible name must be the address itself; a name taken from the title beside it would
  // hide the value from a screen reader.
  EXPECT_EQ(ui::accessibleName(*ui_.findByName("profile-email")), "tester@orvanta.example");
  EXPECT_TRUE(hasNode("push button", "Copy email"));
  EXPECT_TRUE(hasNode("push button", "Enable multi-factor authentication"));
  EXPECT_TRUE(hasNode("push button", "Chat Profile, Set your username, avatar, and bio"));
  EXPECT_TRUE(
      hasNode("push button", "Notification Settings, Manage chat notification preferences"));
  EXPECT_TRUE(hasNode("push button", "Sign Out, Sign out of your account"));

  // By keyboard: Enable, then the code and Enter.
  Gtk::Widget* enable = ui_.findByText("Enable multi-factor authentication", Role::button);
  ASSERT_NE(enable, nullptr);
  // The focus is set by hand and the key does the rest, so this fails if the button does not react
  // to Enter.
  enable->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("profile-qr") != nullptr; });
  ui_.settle();
  auto* qr = dynamic_cast<ui::QrCode*>(ui_.findByName("profile-qr"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->get_allocated_width(), 180);
  // Encoding the pending address again and comparing the dark modules shows that the drawn code
  // holds exactly that address, with no need to scan the picture.
  EXPECT_EQ(qr->matrix().dark, ui::encodeQr(*pending_.uri).dark);
  EXPECT_EQ(*pending_.uri,
            "otpauth://totp/Orvanta:tester@orvanta.example?secret=JBFHX9CSUMMI2IFV&issuer=Orvanta");
  EXPECT_TRUE(hasNode("image", "Scan this QR code"));
  EXPECT_TRUE(hasNode("push button", "Copy secret"));
  EXPECT_TRUE(hasNode("text", "Verification code"));
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("profile_two_factor_setup.png") << "\n";

  Gtk::Widget* code = ui_.findByName("profile-code");
  ASSERT_NE(code, nullptr);
  // Opening the set-up has to move the focus to the code field, so that a keyboard user can type
  // at once.
  EXPECT_TRUE(code->is_focus());
  ASSERT_NE(named("Copy secret"), nullptr);
  // The click may take the focus to the copy button, which is why the code field grabs it again
  // before the typing.
  ui_.click(*named("Copy secret"));
  EXPECT_EQ(copied_, std::vector<std::string>{"JBFHX9CSUMMI2IFV"});
  code->grab_focus();
  ui_.type(*code, "123456");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] {
    return ui_.findByText("Two-factor authentication is currently enabled on your account.") !=
           nullptr;
  });
  // One entry shows that Enter sent the code once and unchanged.
  EXPECT_EQ(verified_, std::vector<std::string>{"123456"});
  // A single press of Enable asked for a single secret; a second request would have replaced the
  // one already shown in the QR code.
  EXPECT_EQ(setups_, 1);

  // The version line shows the build number on a press; the chat profile card opens its editor.
  ui_.findByText("Version 1.4.0", Role::button)->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil(
      [&] { return ui_.findByText("Version 1.4.0 (Build 77)", Role::button) != nullptr; });
  named("Chat Profile, Set your username, avatar, and bio")->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  // Checked right after the key with no pumping, so the route has to be called while the key press
  // is being handled.
  EXPECT_EQ(chatProfileOpened_, 1);

  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  ui_.settle();
  std::cout << "screenshot " << ui_.screenshot("profile_screen_dark.png") << "\n";
  named("Sign Out, Sign out of your account")->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  // Signing out runs as a coroutine, so the flag is waited for and not read at once.
  ui_.pumpUntil([&] { return signedOut_; });
}

TEST_F(ProfileScreensTest, TwoFactorIsTurnedOffOnlyAfterAYesAndSaysSo) {
  // Set before the screen is made, so its first reading of the preference already says on.
  enabled_ = true;
  auto* screen = Gtk::make_managed<ProfileScreen>(profileDependencies(), ProfileRoutes{});
  open(*screen);
  const std::string on = "Two-factor authentication is currently enabled on your account.";
  ui_.pumpUntil([&] { return ui_.findByText(on) != nullptr; });
  ui_.settle();
  // Opens the question by keyboard and settles, so the key a test presses next goes to the dialog
  // and not to the button beneath it.
  auto disable = [&] {
    Gtk::Widget* button = ui_.findByText("Disable multi-factor authentication", Role::button);
    ASSERT_NE(button, nullptr);
    button->grab_focus();
    ui_.pressKey(GDK_KEY_Return);
    ui_.pumpUntil([&] { return ui_.findByName("disable-mfa-dialog") != nullptr; });
    ui_.settle();
  };
  // Escape, then "Cancel" (which has the focus): nothing changes.
  disable();
  EXPECT_NE(ui_.findByText("Turn off two-factor authentication?"), nullptr);
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("profile_disable_mfa.png") << "\n";
  // Escape must close the dialog as a no; enabled_ is checked once for both ways of refusing,
  // after the second.
  ui_.pressKey(GDK_KEY_Escape);
  ui_.pumpUntil([&] { return ui_.findByName("disable-mfa-dialog") == nullptr; });
  disable();
  // No focus is set here on purpose of the check: Enter reaches whichever button the dialog
  // focused itself, so this fails if that were "Turn off".
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("disable-mfa-dialog") == nullptr; });
  ui_.settle();
  // enabled_ is the account's side and the text below is the screen's side; both must still say
  // on.
  EXPECT_TRUE(enabled_);
  EXPECT_NE(ui_.findByText(on), nullptr);

  // "Turn off": off, and the message says so.
  disable();
  ASSERT_NE(named("Turn off"), nullptr);
  named("Turn off")->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] {
    return ui_.findByText("Two-factor authentication is currently disabled.") != nullptr;
  });
  EXPECT_FALSE(enabled_);
  // The message is still there to read because its time runs on snackbarTimers_, which this test
  // never advances.
  EXPECT_EQ(ui::SnackbarHost::of(*screen)->currentText(), "Multi-factor authentication disabled");
}

TEST_F(ProfileScreensTest, EveryCardOfTheProfileHasOneWidthAndOneLeftEdge) {
  auto* screen = Gtk::make_managed<ProfileScreen>(
      profileDependencies(),
      ProfileRoutes{.chatProfile = []() -> Gtk::Widget* { return nullptr; }, .notifications = {}});
  open(*screen);
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  ui_.settle();
  // The upper cards hold the account and its security; the lower ones open further pages.
  std::set<std::pair<int, int>> edges;
  int cards = 0;
  for (Gtk::Widget* widget : ui_.findAll({})) {
    if (dynamic_cast<ui::Card*>(widget) == nullptr)
      continue;
    int x = 0, y = 0;
    // Turns the card's own corner into window coordinates, since cards in different containers
    // cannot be compared by their own allocations. It fails when the two share no window.
    ASSERT_TRUE(widget->translate_coordinates(ui_.window(), 0, 0, x, y));
    edges.insert({x, widget->get_allocated_width()});
    ++cards;
  }
  // Guards the check below: if the search found just one card, a single edge would prove nothing.
  EXPECT_GE(cards, 6);
  // Pairs are sorted by left edge first, so the message prints the widths of the first and last
  // pair, which need not be the smallest and largest width.
  EXPECT_EQ(edges.size(), 1u) << "cards start at " << edges.begin()->first << " to "
                              << edges.rbegin()->first << ", widths " << edges.begin()->second
                              << " to " << edges.rbegin()->second;
  ui_.auditLayout();
}

// In German at 360 px the profile ran 27 px past the window's right edge (the cards' borders, the
// copy and globe buttons, "…ist derzeit deaktiviert" cut, no scroll bar), and opened there it
// widened the window to 387 px: "Multi-Faktor-Authentifizierung aktivieren" did not wrap, and
// "Benachrichtigungseinstellungen" is one long word.
TEST_F(ProfileScreensTest, InGermanTheProfileFitsA360PxWindow) {
  // Opened at 360 px, as on a narrow screen.
  ui_.window().set_default_size(360, 720);
  // The default size is what a window takes when it is first shown, and resize() sets the current
  // size; with both, the window is narrow whether or not it is already on screen.
  ui_.window().resize(360, 720);
  open(*Gtk::make_managed<ProfileScreen>(
           profileDependencies(),
           ProfileRoutes{.chatProfile = []() -> Gtk::Widget* { return nullptr; },
                         .notifications = {}}),
       "de");
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  ui_.settle();
  // GTK does not let a window be narrower than its content's minimum, so a width still at 360
  // shows that the content can shrink that far.
  EXPECT_EQ(ui_.window().get_allocated_width(), 360);
  int cards = 0;
  for (Gtk::Widget* widget : ui_.findAll({})) {
    if (dynamic_cast<ui::Card*>(widget) == nullptr && dynamic_cast<Gtk::Button*>(widget) == nullptr)
      continue;
    int x = 0, y = 0;
    ASSERT_TRUE(widget->translate_coordinates(ui_.window(), 0, 0, x, y));
    // Leaves 16 px free on the right, so the last allowed edge is 344: a button at 40 that is 304
    // wide passes, and one pixel more fails.
    EXPECT_LE(x + widget->get_allocated_width(), 360 - 16)
        << G_OBJECT_TYPE_NAME(widget->gobj()) << " " << test::UiHarness::textOf(*widget);
    // Adds 1 for a card and 0 for a button: buttons have to fit too, but only cards count towards
    // the minimum below.
    cards += dynamic_cast<ui::Card*>(widget) != nullptr;
  }
  EXPECT_GE(cards, 6);
  const std::vector<test::LayoutFinding> broken = misplaced(ui_.window(), 360);
  EXPECT_TRUE(broken.empty()) << test::describe(broken);
  std::cout << "screenshot " << ui_.screenshot("profile_de_360.png") << "\n";
}

// The set-up's 32-letter secret and its copy button held the window at 417 px (402 px in German):
// the secret shows in groups of four that wrap, and the copy button still copies it whole.
TEST_F(ProfileScreensTest, TheTwoFactorSecretFitsA360PxWindow) {
  secret_ = "4UAEMD1AJXDG2ULTSQ6UFIFQNVJ8ZGQA";
  ui_.window().set_default_size(360, 720);
  ui_.window().resize(360, 720);
  open(*Gtk::make_managed<ProfileScreen>(
           profileDependencies(),
           ProfileRoutes{.chatProfile = []() -> Gtk::Widget* { return nullptr; },
                         .notifications = {}}),
       "de");
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  Gtk::Widget* enable =
      ui_.findByText("Multi-Faktor-Authentifizierung aktivieren", test::Role::button);
  ASSERT_NE(enable, nullptr);
  ui_.click(*enable);
  ui_.pumpUntil([&] { return ui_.findByName("profile-secret") != nullptr; });
  ui_.settle();
  EXPECT_EQ(ui_.window().get_allocated_width(), 360);
  // Thirty-two letters give eight groups of four with seven spaces between them, and the spaces
  // are where the line can break.
  EXPECT_EQ(test::UiHarness::textOf(*ui_.findByName("profile-secret")),
            "4UYX TB4G RXJG 4KCY OR3N LUTN PGE2 HBAG");
  const std::vector<test::LayoutFinding> broken = misplaced(ui_.window(), 360);
  EXPECT_TRUE(broken.empty()) << test::describe(broken);
  std::cout << "screenshot " << ui_.screenshot("profile_two_factor_de_360.png") << "\n";
  // By keyboard: the focus brings the button into view.
  Gtk::Widget* copy = named("Schlüssel kopieren");
  ASSERT_NE(copy, nullptr);
  copy->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  // The copied text is compared with secret_ itself, so the spaces shown on the screen must not
  // reach the clipboard.
  EXPECT_EQ(copied_, std::vector<std::string>{secret_});
}

TEST_F(ProfileScreensTest, NotificationSettingsSavedByKeyboardAndReadAgain) {
  // The one record of the pretend back end; nullopt means that none has been saved yet.
  std::optional<Json> stored;
  ProfileFakeBackend backend;
  backend.answer = [&](const cloud::GraphQLRequest& request) {
    if (request.document.find("getNotificationPreference(") != std::string::npos)
      return ProfileFakeBackend::data({{"getNotificationPreference", stored.value_or(nullptr)}});
    // An update with no record fails, as it does for a first save, so the service has to go on to
    // the creation, which the lines below store.
    if (request.document.find("updateNotificationPreference(") != std::string::npos && !stored)
      return ProfileFakeBackend::failure("The conditional request failed");
    // Reached by a creation and by an update of an existing record; the whole input replaces what
    // was stored.
    stored = request.variables["input"];
    return ProfileFakeBackend::data({{"x", nullptr}});
  };
  NotificationService service(
      [&](cloud::GraphQLRequest request) { return backend.reply(std::move(request)); });
  // The service has no preferences to read until a login is registered, so this comes before the
  // screen opens.
  async::runUntilComplete(service.registerForPushNotifications("me@example.com"));
  auto* screen = Gtk::make_managed<NotificationSettingsScreen>(service);
  open(*screen);
  ui_.pumpUntil([&] { return named("Enable Quiet Hours") != nullptr; });
  ui_.settle();
  EXPECT_TRUE(hasNode("push button", "Save"));
  // Quiet hours on by keyboard: the two times appear in the 12-hour form.
  named("Enable Quiet Hours")->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.pumpUntil([&] { return ui_.findByText("10:00 PM", Role::button) != nullptr; });
  EXPECT_NE(ui_.findByText("07:00 AM", Role::button), nullptr);
  // The time buttons appear below the switch, and the change in the page must not take the focus
  // away from it.
  EXPECT_TRUE(named("Enable Quiet Hours")->is_focus());
  // The time buttons are read with their titles and times.
  EXPECT_TRUE(hasNode("push button", "Start Time 10:00 PM"));
  EXPECT_TRUE(hasNode("push button", "End Time 07:00 AM"));
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("notification_settings.png") << "\n";
  ui_.click(*ui_.findByName("notification-save"));
  // Filled only by the creation that follows the refused update, so waiting for it covers both
  // requests.
  ui_.pumpUntil([&] { return stored.has_value(); });
  EXPECT_EQ((*stored)["quietHoursEnabled"], true);
  // The times were never touched, so these are the defaults, and they are stored in 24-hour form:
  // "22:00" for the "10:00 PM" on the button.
  EXPECT_EQ((*stored)["quietHoursStart"], "22:00");
  EXPECT_EQ((*stored)["quietHoursEnd"], "07:00");
  shell_->navigator().pop();
  ui_.settle();

  // Opened again: what was saved.
  auto* again = Gtk::make_managed<NotificationSettingsScreen>(service);
  shell_->navigator().push(*again);
  // The time buttons show only while quiet hours are on, so seeing this one proves that the new
  // screen read the saved switch.
  ui_.pumpUntil([&] { return ui_.findByText("10:00 PM", Role::button) != nullptr; });
  // Mute all hides the times and turns the other switches off.
  named("Mute All Notifications")->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.pumpUntil([&] { return ui_.findByText("10:00 PM", Role::button) == nullptr; });
  // named() still finds the switch when it is greyed out, because being able to take the focus is
  // a separate property from being sensitive.
  auto* quiet = dynamic_cast<Gtk::Switch*>(named("Enable Quiet Hours"));
  ASSERT_NE(quiet, nullptr);
  EXPECT_FALSE(quiet->get_active());
  EXPECT_FALSE(quiet->get_sensitive());
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  ui_.settle();
  std::cout << "screenshot " << ui_.screenshot("notification_settings_dark.png") << "\n";
}

TEST_F(ProfileScreensTest, ChatProfileEditorLimitsAndViewOfTheOwnProfile) {
  ProfileFakeBackend backend;
  // The login's own profile on the pretend back end, nullopt until the editor saves.
  std::optional<Json> own;
  backend.answer = [&](const cloud::GraphQLRequest& request) {
    if (request.document.find("getChatUserProfile(") != std::string::npos)
      return ProfileFakeBackend::data({{"getChatUserProfile", own.value_or(nullptr)}});
    // No other profile is found whatever is asked, so the typed user name meets no owner.
    if (request.document.find("getPublicProfiles(") != std::string::npos)
      return ProfileFakeBackend::data({{"getPublicProfiles", {{"profiles", "[]"}}}});
    // Any other request is taken as the save. The owner and the two times are not in the input, so
    // they are added here; the creation time is what the view later shows as "November 2025".
    Json saved = request.variables["input"];
    saved["owner"] = "sub-1";
    saved["createdAt"] = "2025-11-01T10:00:00.000Z";
    saved["updatedAt"] = "2025-11-01T10:00:00.000Z";
    own = saved;
    return ProfileFakeBackend::data({{"createChatUserProfile", saved}});
  };
  ChatUserProfileService profiles(backend.dependencies());
  // Holds back the user name check until the test advances it, so no real waiting is needed.
  async::FakeTimers timers;
  http::Client http;
  auto* view = Gtk::make_managed<ViewProfileScreen>("me@example.com", profiles, http, [&] {
    return Gtk::make_managed<EditProfileScreen>(
        EditProfileModel::Dependencies{
            .profiles = &profiles, .timers = &timers, .accountGender = {}},
        http,
        [](Gtk::Widget&) -> async::Task<std::optional<std::string>> { co_return std::nullopt; });
  });
  open(*view);
  ui_.pumpUntil(
      [&] { return ui_.findByText("This user hasn't set up their profile yet") != nullptr; });
  EXPECT_EQ(ui_.findByName("view-profile-edit"), nullptr);

  // The editor, by keyboard: the user name field has the focus; a display name stops at 50.
  auto* editor = Gtk::make_managed<EditProfileScreen>(
      EditProfileModel::Dependencies{
          .profiles = &profiles,
          .timers = &timers,
          .accountGender = [](std::string) -> async::Task<std::optional<std::string>> {
            co_return std::string("male");
          }},
      http,
      [](Gtk::Widget&) -> async::Task<std::optional<std::string>> { co_return std::nullopt; });
  shell_->navigator().push(*editor);
  ui_.pumpUntil([&] { return ui_.findByName("edit-username") != nullptr; });
  ui_.settle();
  Gtk::Widget* username = ui_.findByName("edit-username");
  EXPECT_TRUE(username->is_focus());
  ui_.type(*username, "Ada_1");
  // Lets the delay after typing run out, which starts the check; the next line waits for its
  // answer, so the save further down does not meet a check in progress.
  timers.advance(500ms);
  ui_.pumpUntil([&] { return !editor->model().state().checkingUsername; });
  auto* display = dynamic_cast<Gtk::Entry*>(ui_.findByName("edit-display-name"));
  ui_.type(*display, std::string(51, 'x'));
  // The 51st character must be refused while typing, not cut off at saving; the stored name is
  // compared with the same 50 below.
  EXPECT_EQ(display->get_text().size(), 50u);
  EXPECT_TRUE(hasNode("push button", "Change photo, no profile photo"));
  EXPECT_TRUE(hasNode("text", "Display Name (optional)"));
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("edit_chat_profile.png") << "\n";
  // Its secondary texts and the gender's lock read in both themes at every width.
  ui_.pumpUntil([&] { return ui_.findByText("male") != nullptr; });
  ui_.auditLayout();
  ui_.click(*ui_.findByName("edit-save"));
  ui_.pumpUntil([&] { return own.has_value(); });
  // Typed as "Ada_1" and stored in small letters, the form the view then shows after "@".
  EXPECT_EQ((*own)["username"], "ada_1");
  EXPECT_EQ((*own)["displayName"], std::string(50, 'x'));
  // Saved: the editor closes.
  ui_.pumpUntil([&] { return shell_->navigator().top() == view; });

  // Opened again, the view reads the saved profile: the values by their own texts, the
  // initials circle as no photo, the editor's button on the own profile.
  shell_->navigator().pop();
  ui_.settle();
  auto* again = Gtk::make_managed<ViewProfileScreen>("me@example.com", profiles, http,
                                                     [] { return nullptr; });
  shell_->navigator().push(*again);
  ui_.pumpUntil([&] { return ui_.findByText("@ada_1") != nullptr; });
  ui_.settle();
  EXPECT_TRUE(hasNode("label", "November 2025"));
  // The saved display name is one word of fifty "x", which gives the single initial X.
  EXPECT_TRUE(hasNode("image", "No profile photo, initials X"));
  EXPECT_TRUE(hasNode("push button", "Edit Profile"));
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
}

// Tab and Shift+Tab leave the bio for the controls around it: no tab character goes into it.
TEST_F(ProfileScreensTest, TabAndShiftTabLeaveTheChatProfileBio) {
  ProfileFakeBackend backend;
  backend.answer = [](const cloud::GraphQLRequest& request) {
    if (request.document.find("getChatUserProfile(") != std::string::npos)
      return ProfileFakeBackend::data({{"getChatUserProfile", nullptr}});
    return ProfileFakeBackend::data({{"getPublicProfiles", {{"profiles", "[]"}}}});
  };
  ChatUserProfileService profiles(backend.dependencies());
  async::FakeTimers timers;
  http::Client http;
  auto* editor = Gtk::make_managed<EditProfileScreen>(
      EditProfileModel::Dependencies{.profiles = &profiles, .timers = &timers, .accountGender = {}},
      http,
      [](Gtk::Widget&) -> async::Task<std::optional<std::string>> { co_return std::nullopt; });
  open(*editor);
  ui_.pumpUntil([&] { return ui_.findByName("edit-bio") != nullptr; });
  auto* bio = dynamic_cast<Gtk::TextView*>(ui_.findByName("edit-bio"));
  Gtk::Widget* display = ui_.findByName("edit-display-name");
  ASSERT_NE(bio, nullptr);
  ASSERT_NE(display, nullptr);

  bio->grab_focus();
  // A GTK text view takes Tab as a character unless told otherwise, so the key would stay in the
  // bio and the focus would not move.
  ui_.pressKey(GDK_KEY_Tab);
  Gtk::Widget* next = ui_.window().get_focus();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, bio);
  // GTK reports Shift+Tab under X11 as this key of its own, not as Tab with Shift held.
  ui_.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  EXPECT_EQ(ui_.window().get_focus(), bio);
  // The second step back has to reach the display name, the control just before the bio; one step
  // alone would not show that the bio lets go backwards too.
  ui_.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  EXPECT_EQ(ui_.window().get_focus(), display);
  EXPECT_EQ(bio->get_buffer()->get_text(), "");
  EXPECT_NE(ui_.findByText("0/500"), nullptr);
  // Looks at one kind of finding only: a control that keeps Tab for itself. Other findings of the
  // audit do not fail this test.
  for (const test::LayoutFinding& finding : test::auditLayout(ui_.window(), 1280))
    EXPECT_NE(finding.check, test::LayoutCheck::takesTab) << finding.describe();
}

TEST_F(ProfileScreensTest, AnotherUsersProfileShowsTheirPhotoOrTheirInitials) {
  // The avatar bucket: the PNG of one key, nothing for another.
  const std::string png = [] {
    auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 16, 16);
    picture->fill(0xC82828FF);
    gchar* buffer = nullptr;
    gsize size = 0;
    picture->save_to_buffer(buffer, size, "png");
    // Copied by length, since PNG data holds zero bytes, and before the GLib buffer is freed.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
  }();
  testing::SoupTestServer bucket;
  bucket.handle("/avatars/them/1.png", [&](SoupServerMessage* m) {
    soup_server_message_set_status(m, 200, nullptr);
    soup_server_message_set_response(m, "image/png", SOUP_MEMORY_COPY, png.data(), png.size());
  });
  bucket.handle("/avatars/gone/1.png",
                [](SoupServerMessage* m) { soup_server_message_set_status(m, 404, nullptr); });
  bucket.start();

  ProfileFakeBackend backend;
  backend.answer = [](const cloud::GraphQLRequest& request) {
    const std::string id = request.variables.value("userId", "");
    Json profile = {
        {"id", id},
        {"username", nullptr},
        {"displayName", "Ada Lovelace"},
        {"avatarS3Key", id == "ada@example.com" ? "avatars/them/1.png" : "avatars/gone/1.png"},
        {"bio", "Counts things"},
        {"gender", "Female"},
        {"emailPrefix", "ada"}};
    return ProfileFakeBackend::data(
        {{"getPublicProfiles", {{"profiles", Json::array({profile})}, {"matchCount", 1}}}});
  };
  ChatUserProfileService::Dependencies deps = backend.dependencies();
  int signings = 0;
  // Replaces the backend's own signing, so the addresses lead to the local server and the count is
  // kept here instead of in signCount.
  deps.signUrl = [&](std::string key) -> async::Task<std::string> {
    ++signings;
    co_return bucket.url("/" + key);
  };
  // Copied before the move below empties deps; the second service made from it starts without any
  // address the first one has signed.
  const ChatUserProfileService::Dependencies chatDeps = deps;
  ChatUserProfileService profiles(std::move(deps));
  http::Client http;
  int editors = 0;
  const auto editor = [&]() -> Gtk::Widget* {
    ++editors;
    return nullptr;
  };

  auto* view = Gtk::make_managed<ViewProfileScreen>("ada@example.com", profiles, http, editor);
  open(*view);
  ui_.pumpUntil([&] { return hasNode("image", "Profile photo"); });
  auto* avatar = dynamic_cast<AvatarCircle*>(ui_.findByName("view-profile-avatar"));
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(avatar->showsPicture());
  // No user name: titled and handled by the part of the address before "@".
  EXPECT_NE(ui_.findByText("@ada"), nullptr);
  EXPECT_TRUE(hasNode("label", "Female"));
  EXPECT_TRUE(hasNode("label", "Counts things"));
  // The backend's login has a different e-mail from the one viewed, so the button to edit must be
  // missing.
  EXPECT_EQ(ui_.findByName("view-profile-edit"), nullptr) << "not the own profile";
  EXPECT_EQ(unnamedControls(), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("view_profile.png") << "\n";

  // A picture that cannot be loaded shows the initials instead.
  auto* missing = Gtk::make_managed<ViewProfileScreen>("eve@example.com", profiles, http, editor);
  shell_->navigator().push(*missing);
  ui_.pumpUntil([&] { return hasNode("image", "No profile photo, initials AL"); });
  // Showing a profile must not build an editor; the factory is for a press of the button.
  EXPECT_EQ(editors, 0);

  // A chat sender's avatar made before the picture's address was ever signed (a live message
  // from someone new): it shows the initial, then the picture, with one signing.
  ChatUserProfileService chat(chatDeps);
  // Starts again from zero, so the counts below belong to the new service alone.
  signings = 0;
  const ChatUserProfile ada = ChatUserProfile::fromPublicJson(
      Json{{"id", "ada@example.com"}, {"avatarS3Key", "avatars/them/1.png"}});
  UserAvatar sender("ada@example.com", 12, ada, chat, http);
  // Nothing has pumped the main loop since the construction, so neither the signing nor the
  // download can have finished.
  EXPECT_FALSE(sender.showsPicture());
  ui_.pumpUntil([&] { return sender.showsPicture(); });
  EXPECT_EQ(signings, 1);
  // Another row of the same sender draws the picture's address at hand.
  UserAvatar again("ada@example.com", 12, ada, chat, http);
  ui_.pumpUntil([&] { return again.showsPicture(); });
  EXPECT_EQ(signings, 1);
}

TEST_F(ProfileScreensTest, LayoutOfTheProfile) {
  open(*Gtk::make_managed<ProfileScreen>(
      profileDependencies(),
      ProfileRoutes{.chatProfile = []() -> Gtk::Widget* { return nullptr; }, .notifications = {}}));
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  ui_.auditLayout();
}

// German has the longest words; the window is 360 px wide before the profile opens in it.
TEST_F(ProfileScreensTest, LayoutOfTheProfileInGermanOpenedNarrow) {
  // Done before open(), because the first layout in the narrow window is what is tested, not the
  // shrinking of a wide one.
  ui_.resize(360, 720);
  open(*Gtk::make_managed<ProfileScreen>(
           profileDependencies(),
           ProfileRoutes{.chatProfile = []() -> Gtk::Widget* { return nullptr; },
                         .notifications = {}}),
       "de");
  ui_.pumpUntil([&] { return ui_.findByText("tester@orvanta.example") != nullptr; });
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
