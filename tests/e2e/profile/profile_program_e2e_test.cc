// The profile's screens in the real program against the dev cloud, read and driven over the
// accessibility bus: two-factor sign-in set up from the profile with a code from oathtool, then
// asked for at the next sign-in; the chat profile with a PNG avatar chosen through the system's
// file chooser; notification settings saved and read again; a watch paired by code on the watch
// side of the dev cloud and disconnected; every screen in the dark theme.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/notifications.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

using namespace testing::keys;

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::named;
using testing::Program;
using testing::shows;
using Node = AccessibleTree::Node;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility =
    ::testing::AddGlobalTestEnvironment(new ov::testing::AccessibilityBus);
const auto* const kNotificationsHeard =
    ::testing::AddGlobalTestEnvironment(new ov::testing::NotificationsEnvironment);

constexpr const char* kTester = "tester@orvanta.example";
constexpr const char* kTesterPassword = "OrvantaTester#2026";
constexpr const char* kPassword = "Profile#Pass2026";
constexpr const char* kChatProfile = "Chat Profile, Set your username, avatar, and bio";
constexpr const char* kNotifications =
    "Notification Settings, Manage chat notification preferences";
constexpr const char* kSignOut = "Sign Out, Sign out of your account";
constexpr const char* kMfaOn = "Two-factor authentication is currently enabled on your account.";
// A 16 by 16 red PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00"
    "\x00\x10\x08\x02\x00\x00\x00\x90\x91\x68\x36\x00\x00\x00\x16\x49\x44\x41\x54\x78\xda\x63"
    "\x38\xa1\xa1\x41\x12\x62\x18\xd5\x30\xaa\x61\xf8\x6a\x00\x00\x7c\x33\x18\x10\xfa\x24\xa3"
    "\xe5\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    79);

void expectEveryControlNamed(const Program& program, const std::string& screen) {
  AccessibleTree tree = program.screen();
  std::string list;
  for (const std::string& entry : tree.unnamedControls())
    list += " [" + entry + "]";
  EXPECT_TRUE(list.empty()) << screen << " has controls without a name:" << list << describe(tree);
}

// Waits for a node of that role and exact name and presses it.
bool press(const Program& program, const std::string& role, const std::string& name) {
  if (!program.waitFor([&](const AccessibleTree& t) { return t.find(role, name) != nullptr; }))
    return false;
  AccessibleTree tree = program.screen();
  const Node* node = tree.find(role, name);
  return node != nullptr && AccessibleTree::press(*node);
}

// Waits for a field of that name and fills it in.
bool fill(const Program& program, const std::string& name, const std::string& text) {
  if (!program.waitFor([&](const AccessibleTree& t) { return t.find("text", name) != nullptr; }))
    return false;
  AccessibleTree tree = program.screen();
  return AccessibleTree::setText(*tree.find("text", name), text);
}

// The first shown node whose name matches the pattern.
std::string nameMatching(const AccessibleTree& tree, const std::regex& pattern) {
  for (const Node& node : tree.nodes())
    if (std::regex_match(node.name, pattern))
      return node.name;
  return {};
}

// Presses Escape until the home screen shows.
void backHome(const Program& program) {
  for (int i = 0; i < 6 && !program.screen().has("Orvanta Dashboard"); ++i) {
    AccessibleTree::pressKey(kEscape);
    // Limited: an Escape that did not lead home is followed by another.
    program.waitFor(shows("Orvanta Dashboard"), 3s);
  }
  ASSERT_TRUE(program.screen().has("Orvanta Dashboard")) << describe(program.screen());
}

// Signed in, on the home screen, then the profile through its button.
void openProfile(const Program& program, const std::string& email, const std::string& password) {
  testing::signIn(program, email, password);
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(press(program, "push button", "Profile")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(email))) << describe(program.screen());
}

// The text the program put on the desktop's clipboard.
std::string clipboardText() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  if (!ready)
    return {};
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

std::string newLogin(http::Client& http, const std::string& tag) {
  const std::string email = testing::DevCloud::uniqueEmail(tag);
  secure_store::SecureStore keyring;
  async::SystemClock clock;
  std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http, keyring, clock);
  async::runUntilComplete(auth->signUp(email, kPassword, email));
  async::runUntilComplete(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  return email;
}

TEST(ProfileProgramE2eTest, TwoFactorFromTheProfileIsAskedForAtTheNextSignIn) {
  http::Client http;
  const std::string email = newLogin(http, "program-profile-mfa");
  Program program;
  ASSERT_NO_FATAL_FAILURE(openProfile(program, email, kPassword));
  // The address is read as itself; a login off the tester list has no chat profile card.
  ASSERT_TRUE(program.waitFor(shows("Enable multi-factor authentication")));
  EXPECT_TRUE(program.screen().find("label", email)) << describe(program.screen());
  EXPECT_FALSE(program.screen().has(kChatProfile));
  expectEveryControlNamed(program, "profile");
  EXPECT_TRUE(testing::screenshot(program, "profile_program.png"));

  // Enable by keyboard.
  ASSERT_TRUE(testing::tabTo(program, named("Enable multi-factor authentication")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("image", "Scan this QR code") != nullptr && t.has("Copy secret");
  })) << describe(program.screen());
  expectEveryControlNamed(program, "two-factor set-up");
  EXPECT_TRUE(testing::screenshot(program, "profile_program_two_factor.png"));

  // "Copy secret" puts the shown secret on the clipboard; its code enables two-factor.
  ASSERT_TRUE(press(program, "push button", "Copy secret"));
  ASSERT_TRUE(program.waitForNotification("Secret copied to clipboard"))
      << program.notificationsHeard();
  const std::string secret = clipboardText();
  ASSERT_FALSE(secret.empty());
  // Shown in groups of four, which wrap in a narrow window.
  std::string grouped;
  for (std::size_t i = 0; i < secret.size(); i += 4)
    grouped += (i == 0 ? "" : " ") + secret.substr(i, 4);
  EXPECT_TRUE(program.screen().has(grouped)) << "the secret on the screen " << grouped;
  // The field lies below the fold: Tab brings it into view.
  ASSERT_TRUE(testing::tabTo(program, named("Verification code"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText(testing::oathtoolTotp(secret)));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows(kMfaOn))) << describe(program.screen());
  EXPECT_TRUE(program.screen().has("Disable multi-factor authentication"));

  // Signed out from the profile: the next sign-in asks for the code, then opens the home.
  ASSERT_TRUE(press(program, "push button", kSignOut)) << describe(program.screen());
  testing::signIn(program, email, kPassword);
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Verify code") != nullptr;
  })) << describe(program.screen());
  {
    AccessibleTree codeStep = program.screen();
    std::vector<const Node*> fields = codeStep.all("text");
    ASSERT_EQ(fields.size(), 2u) << describe(codeStep);  // e-mail, code
    ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::oathtoolTotp(secret)));
    ASSERT_TRUE(AccessibleTree::press(*codeStep.find("push button", "Verify code")));
  }
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(press(program, "push button", "Profile"));
  EXPECT_TRUE(program.waitFor(shows(kMfaOn))) << describe(program.screen());
}

TEST(ProfileProgramE2eTest, ChatProfileWithAPngChosenThroughTheFileChooser) {
  testing::TempDir folder;
  const std::filesystem::path picture = folder / "avatar.png";
  std::ofstream(picture, std::ios::binary) << kPng;
  const std::string name =
      "Tess_" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count() %
                               100000000);

  Program program;
  ASSERT_NO_FATAL_FAILURE(openProfile(program, kTester, kTesterPassword));
  ASSERT_TRUE(press(program, "push button", kChatProfile)) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Change photo, no profile photo")))
      << describe(program.screen());
  expectEveryControlNamed(program, "chat profile editor");

  // The picture through the system's file chooser: its path in the location field, then Open.
  ASSERT_TRUE(press(program, "push button", "Change photo, no profile photo"));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("file chooser", "Choose a profile picture") != nullptr &&
           t.find("push button", "Open") != nullptr;
  })) << describe(program.screen());
  // A "/" typed on the file list opens the location field (the chooser's only unnamed one).
  const auto location = [](const AccessibleTree& t) -> const Node* {
    for (const Node* field : t.all("text"))
      if (field->name.empty())
        return field;
    return nullptr;
  };
  {
    AccessibleTree chooser = program.screen();
    ASSERT_TRUE(AccessibleTree::focus(*chooser.find("table", "Files")));
  }
  ASSERT_TRUE(program.waitFor(testing::focusOn("Files"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText("/"));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) { return location(t) != nullptr; }))
      << describe(program.screen());
  {
    AccessibleTree chooser = program.screen();
    ASSERT_TRUE(AccessibleTree::setText(*location(chooser), picture.string()));
  }
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    const Node* field = location(t);
    return field != nullptr && AccessibleTree::textOf(*field) == picture.string();
  })) << describe(program.screen());
  // Under load the chooser can take the first Open for its completion of the typed path and stay:
  // Open once more, as a user would.
  const auto pressOpen = [&] {
    AccessibleTree chooser = program.screen();
    const Node* open = chooser.find("push button", "Open");
    return open != nullptr && AccessibleTree::press(*open);
  };
  ASSERT_TRUE(pressOpen());
  if (!program.waitFor(shows("Change photo, profile photo"), std::chrono::seconds(10))) {
    ASSERT_TRUE(pressOpen()) << describe(program.screen());
  }
  ASSERT_TRUE(program.waitFor(shows("Change photo, profile photo"))) << describe(program.screen());

  // A free user name, checked, then saved with the picture.
  ASSERT_TRUE(fill(program, "Username (recommended)", name));
  ASSERT_TRUE(program.waitFor(shows("Available"))) << describe(program.screen());
  ASSERT_TRUE(fill(program, "Display Name (optional)", "Tess Ter"));
  EXPECT_TRUE(testing::screenshot(program, "profile_program_chat_profile.png"));
  ASSERT_TRUE(press(program, "push button", "Save"));
  ASSERT_TRUE(program.waitFor(shows(kNotifications)))
      << "back on the profile" << describe(program.screen());

  // Opened again: the stored picture comes back from its signed address.
  ASSERT_TRUE(press(program, "push button", kChatProfile));
  ASSERT_TRUE(program.waitFor(shows("Change photo, profile photo"))) << describe(program.screen());
  AccessibleTree editor = program.screen();
  const Node* username = editor.find("text", "Username (recommended)");
  ASSERT_NE(username, nullptr) << describe(editor);
  EXPECT_EQ(AccessibleTree::textOf(*username), "tess_" + name.substr(5)) << "stored in lower case";
}

TEST(ProfileProgramE2eTest, NotificationSettingsAreSavedAndReadAgain) {
  http::Client http;
  const std::string email = newLogin(http, "program-profile-notify");
  Program program;
  ASSERT_NO_FATAL_FAILURE(openProfile(program, email, kPassword));
  ASSERT_TRUE(press(program, "push button", kNotifications)) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Enable Quiet Hours"))) << describe(program.screen());

  // Quiet hours on by keyboard: the two times show, read with their titles.
  ASSERT_TRUE(testing::tabTo(program, named("Enable Quiet Hours"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(program.waitFor(shows("Start Time 10:00 PM"))) << describe(program.screen());
  EXPECT_TRUE(program.screen().has("End Time 07:00 AM"));
  expectEveryControlNamed(program, "notification settings");
  EXPECT_TRUE(testing::screenshot(program, "profile_program_notifications.png"));
  ASSERT_TRUE(press(program, "push button", "Save"));
  ASSERT_TRUE(program.waitForNotification("Notification settings saved"))
      << program.notificationsHeard();

  // Left and opened again: read back from the dev cloud.
  AccessibleTree::pressKey(kEscape);
  ASSERT_TRUE(program.waitFor(shows(kNotifications))) << describe(program.screen());
  ASSERT_TRUE(press(program, "push button", kNotifications));
  ASSERT_TRUE(program.waitFor(shows("Start Time 10:00 PM"))) << describe(program.screen());
}

TEST(ProfileProgramE2eTest, AWatchPairedByCodeShowsOnItsCardAndIsDisconnected) {
  http::Client http;
  Program program;
  testing::signIn(program, kTester, kTesterPassword);
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Garmin Watch"))
      << describe(program.screen());
  // Two genomes: the picker, and the one with reports chosen first.
  ASSERT_TRUE(program.waitFor(shows("Which DNA should your watch use?")))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Or get a code to type on the watch")))
      << describe(program.screen());
  expectEveryControlNamed(program, "watch link");
  EXPECT_TRUE(testing::screenshot(program, "profile_program_watch.png"));

  // The code by keyboard; the watch types it (the dev cloud's control API).
  ASSERT_TRUE(testing::tabTo(program, named("Or get a code to type on the watch")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  const std::regex shownCode("[A-Z2-9]{4} [A-Z2-9]{4}");
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    return !nameMatching(t, shownCode).empty();
  })) << describe(program.screen());
  std::string code = nameMatching(program.screen(), shownCode);
  EXPECT_FALSE(program.screen().has("This code has expired"));
  EXPECT_TRUE(testing::screenshot(program, "profile_program_watch_code.png"));
  code.erase(4, 1);
  const json::Json paired = testing::devCloudControl(http, http::Method::Post, "/watch/enter-code",
                                                     {{"code", code}, {"label", "Forerunner 265"}});
  ASSERT_TRUE(paired.is_object());
  // "Done" lies below the instructions: Tab brings it into view, Return presses it.
  ASSERT_TRUE(testing::tabTo(program, named("Done"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Disconnect Forerunner 265"))) << describe(program.screen());
  EXPECT_TRUE(program.screen().has("Forerunner 265"));

  // Disconnected after the question; the card has no watch any more.
  ASSERT_TRUE(press(program, "push button", "Disconnect Forerunner 265"));
  ASSERT_TRUE(program.waitFor(shows("Disconnect watch?"))) << describe(program.screen());
  ASSERT_TRUE(press(program, "push button", "Disconnect"));
  ASSERT_TRUE(program.waitForNotification("Watch disconnected")) << program.notificationsHeard();
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Disconnect Forerunner 265");
  })) << describe(program.screen());
  EXPECT_EQ(testing::devCloudControl(
                http, http::Method::Get,
                "/watch/devices?custID=" + paired["custID"].get<std::string>())["devices"]
                .size(),
            0u);
}

TEST(ProfileProgramE2eTest, EveryProfileScreenInTheDarkTheme) {
  Program program(Program::Environment{.gtkTheme = "Adwaita:dark"});
  ASSERT_NO_FATAL_FAILURE(openProfile(program, kTester, kTesterPassword));
  ASSERT_TRUE(program.waitFor(shows(kChatProfile))) << describe(program.screen());
  expectEveryControlNamed(program, "profile, dark");
  EXPECT_TRUE(testing::screenshot(program, "profile_program_dark.png"));
  ASSERT_TRUE(press(program, "push button", kChatProfile));
  ASSERT_TRUE(program.waitFor(shows("Username (recommended)"))) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "profile_program_chat_profile_dark.png"));
  // Escape empties a filled field first, then leaves the editor unsaved. Each press is waited for
  // until it took effect: a press sent before the program took the one before would leave the
  // profile too.
  const auto fieldTexts = [](const AccessibleTree& t) {
    std::string texts;
    for (const Node* field : t.all("text"))
      texts += AccessibleTree::textOf(*field) + "\n";
    return texts;
  };
  for (int i = 0; i < 4 && !program.screen().has(kNotifications); ++i) {
    const std::string before = fieldTexts(program.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
    ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
      return t.has(kNotifications) || fieldTexts(t) != before;
    })) << describe(program.screen());
  }
  ASSERT_TRUE(press(program, "push button", kNotifications)) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Enable Quiet Hours"))) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "profile_program_notifications_dark.png"));
  ASSERT_NO_FATAL_FAILURE(backHome(program));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Garmin Watch"));
  ASSERT_TRUE(program.waitFor(shows("Which DNA should your watch use?")))
      << describe(program.screen());
  expectEveryControlNamed(program, "watch link, dark");
  EXPECT_TRUE(testing::screenshot(program, "profile_program_watch_dark.png"));
}

}  // namespace
}  // namespace ov
