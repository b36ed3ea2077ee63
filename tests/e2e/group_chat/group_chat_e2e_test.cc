// The group chat through the real programs of two customers and an administrator, against the dev
// cloud, read and driven over the accessibility bus: the chat policy accepted by keyboard, one
// public room open in both windows with a message arriving live, a mention and a reply thread, a
// private group made in one window and joined by its invite code in the other, a report that the
// administrator turns into a mute on the moderation dashboard, and the muted user's refused send.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/crypto/random.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/notifications.h"
#include "tests/e2e/support/program.h"
#include "tests/e2e/support/screen_steps.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace testing::keys;

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::expectEveryControlNamed;
using testing::fillNamed;
using testing::findStarting;
using testing::holds;
using testing::named;
using testing::pressNamed;
using testing::pressStarting;
using testing::Program;
using testing::screenshot;
using testing::shows;
using testing::showsText;
using testing::toFront;
using Node = AccessibleTree::Node;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility =
    ::testing::AddGlobalTestEnvironment(new ov::testing::AccessibilityBus);
const auto* const kNotificationsHeard =
    ::testing::AddGlobalTestEnvironment(new ov::testing::NotificationsEnvironment);

constexpr const char* kDemo = "demo@orvanta.test";
constexpr const char* kRiley = "riley@orvanta.test";
constexpr const char* kAdmin = "admin@orvanta.test";
constexpr const char* kPublicGroup = "Introductions";
constexpr const char* kComposer = "Type a message...";
constexpr const char* kEncrypted = "Messages are secure and encrypted end-to-end.";

// How many nodes show the text.
int timesShown(const AccessibleTree& tree, const std::string& text) {
  int count = 0;
  for (const Node& node : tree.nodes())
    count += holds(node, text) ? 1 : 0;
  return count;
}

bool shot(const Program& program, const std::string& fileName) {
  toFront(program);
  return screenshot(program, fileName);
}

// The "Message options" button of the bubble that shows the text: others' bubbles have it after
// their text, the user's own before it.
const Node* optionsOf(const AccessibleTree& tree, const std::string& text, bool own) {
  const auto& nodes = tree.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!holds(nodes[i], text))
      continue;
    if (own) {
      for (std::size_t j = i; j-- > 0;) {
        if (nodes[j].role == "push button" && nodes[j].name == "Message options")
          return &nodes[j];
      }
    } else {
      for (std::size_t j = i + 1; j < nodes.size(); ++j) {
        if (nodes[j].role == "push button" && nodes[j].name == "Message options")
          return &nodes[j];
      }
    }
  }
  return nullptr;
}

bool openOptions(const Program& program, const std::string& text, bool own) {
  if (!program.waitFor([&](const AccessibleTree& t) { return optionsOf(t, text, own) != nullptr; }))
    return false;
  const AccessibleTree tree = program.screen();
  const Node* button = optionsOf(tree, text, own);
  return button != nullptr && AccessibleTree::press(*button);
}

// Signed in, the chat tile, and the chat policy by keyboard: the ticks with Space (Tab brings
// them into view below the policy text), the main button with Return.
void enterChat(const Program& program, const std::string& email, const std::string& password,
               const std::string& screenshotName) {
  testing::signIn(program, email, password);
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(pressNamed(program, "push button", "Chat")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Chat Policy Agreement"))) << describe(program.screen());
  constexpr const char* kAge = "I confirm that I am 13 years of age or older";
  constexpr const char* kTerms = "I accept the terms and conditions";
  expectEveryControlNamed(program, "chat policy");
  if (!screenshotName.empty()) {
    EXPECT_TRUE(shot(program, screenshotName));
  }
  toFront(program);
  ASSERT_TRUE(testing::tabTo(program, named(kAge)))
      << "a new chat user is asked for the age" << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(testing::tabTo(program, named(kTerms))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(testing::tabTo(program, named("Accept and Continue"))) << describe(program.screen());
  expectEveryControlNamed(program, "chat policy, ticked");
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("All Chat Groups"))) << describe(program.screen());
}

// By keyboard, or by the screen reader's actions.
enum class Hands { keyboard, screenReader };

// From the chat groups, the row of the group, which opens its room.
// Groups other tests made on the same dev cloud can push the row out of view.
void openGroup(const Program& program, const std::string& name, Hands hands) {
  constexpr auto kScrolled = AccessibleTree::Scrolled::included;
  ASSERT_TRUE(program.waitFor(
      [&](const AccessibleTree& t) {
        return findStarting(t, "push button", name + ", ") != nullptr;
      },
      kScrolled))
      << describe(program.screen(kScrolled));
  if (hands == Hands::keyboard) {
    toFront(program);
    ASSERT_TRUE(testing::tabTo(program, named(name + ", "))) << describe(program.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  } else {
    const AccessibleTree tree = program.screen(kScrolled);
    const AccessibleTree::Node* row = findStarting(tree, "push button", name + ", ");
    ASSERT_TRUE(row && AccessibleTree::press(*row));
  }
  ASSERT_TRUE(program.waitFor(shows(kComposer))) << describe(program.screen());
}

// Types into the room's message field by keyboard and sends with Return.
void sendByKeyboard(const Program& program, const std::string& text) {
  toFront(program);
  ASSERT_TRUE(testing::tabTo(program, named(kComposer))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText(text));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
}

// Fills the room's message field and presses the send button.
void sendByReader(const Program& program, const std::string& text) {
  ASSERT_TRUE(fillNamed(program, kComposer, text)) << describe(program.screen());
  ASSERT_TRUE(pressStarting(program, "push button", "Send message"));
}

void goBack(const Program& program, const std::string& until) {
  ASSERT_TRUE(pressNamed(program, "push button", "Back")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(until))) << describe(program.screen());
}

// The six characters of the invite code the dialog shows.
std::string inviteCodeShown(const AccessibleTree& tree) {
  bool after = false;
  for (const Node& node : tree.nodes()) {
    if (node.name == "Share this invite code with others:") {
      after = true;
      continue;
    }
    if (after && node.role == "label" && node.name.size() == 6)
      return node.name;
  }
  return {};
}

TEST(GroupChatE2eTest, TwoCustomersChatLiveJoinAPrivateGroupAndAMuteStopsASend) {
  const std::string token = crypto::uuidV4().substr(0, 8);
  // The demo login is no tester of the installation; both chat here.
  Program::Environment chatters;
  chatters.testers = {kDemo};
  Program demo(chatters);
  Program riley(chatters);

  // The policy in both windows.
  ASSERT_NO_FATAL_FAILURE(enterChat(demo, kDemo, "OrvantaDemo#2026", "group_chat_policy.png"));
  ASSERT_NO_FATAL_FAILURE(enterChat(riley, kRiley, "OrvantaRiley#2026", ""));
  expectEveryControlNamed(demo, "chat groups");
  EXPECT_TRUE(shot(demo, "group_chat_groups.png"));

  // The same public group in both windows; a message typed in one arrives live in the other.
  ASSERT_NO_FATAL_FAILURE(openGroup(demo, kPublicGroup, Hands::keyboard));
  ASSERT_NO_FATAL_FAILURE(openGroup(riley, kPublicGroup, Hands::screenReader));
  const std::string hello = "Hello from demo " + token;
  ASSERT_NO_FATAL_FAILURE(sendByKeyboard(demo, hello));
  ASSERT_TRUE(demo.waitFor(showsText(hello))) << describe(demo.screen());
  ASSERT_TRUE(riley.waitFor(showsText(hello))) << describe(riley.screen());
  expectEveryControlNamed(riley, "public room");
  EXPECT_TRUE(shot(riley, "group_chat_room_live.png"));

  // A mention picked from the suggestions by keyboard, sent, and shown as a mention in both.
  toFront(riley);
  ASSERT_TRUE(testing::tabTo(riley, named(kComposer))) << describe(riley.screen());
  ASSERT_TRUE(AccessibleTree::typeText("@de"));
  ASSERT_TRUE(riley.waitFor([](const AccessibleTree& t) {
    return findStarting(t, "push button", "Mention demo") != nullptr;
  })) << describe(riley.screen());
  EXPECT_TRUE(shot(riley, "group_chat_mention_suggestions.png"));
  ASSERT_TRUE(AccessibleTree::pressKey(kDown));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(riley.waitFor([](const AccessibleTree& t) {
    const Node* field = t.find("text", kComposer);
    return field != nullptr && AccessibleTree::textOf(*field) == "@demo ";
  })) << describe(riley.screen());
  const std::string question = "did you sleep well " + token;
  ASSERT_TRUE(AccessibleTree::typeText(question));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(demo.waitFor(showsText(question))) << describe(demo.screen());
  ASSERT_TRUE(demo.waitFor(shows("Mention @demo"))) << describe(demo.screen());
  EXPECT_TRUE(riley.waitFor(shows("Mention @demo"))) << describe(riley.screen());
  EXPECT_TRUE(shot(demo, "group_chat_mention.png"));

  // A reply: the parent's thread badge counts it, and the open thread shows it in both windows.
  ASSERT_TRUE(openOptions(demo, question, false)) << describe(demo.screen());
  ASSERT_TRUE(pressNamed(demo, "push button", "Reply")) << describe(demo.screen());
  ASSERT_TRUE(demo.waitFor(shows("Replying to riley"))) << describe(demo.screen());
  const std::string answer = "Yes, every evening " + token;
  ASSERT_NO_FATAL_FAILURE(sendByReader(demo, answer));
  ASSERT_TRUE(demo.waitFor(shows("View 1 reply"))) << describe(demo.screen());
  ASSERT_TRUE(riley.waitFor(shows("View 1 reply"))) << describe(riley.screen());
  ASSERT_TRUE(pressNamed(riley, "push button", "View 1 reply"));
  ASSERT_TRUE(riley.waitFor(shows("Hide replies"))) << describe(riley.screen());
  // The reply shows in the list under its preview and again in the open thread.
  EXPECT_TRUE(riley.waitFor([&](const AccessibleTree& t) { return timesShown(t, answer) >= 2; }))
      << describe(riley.screen());
  expectEveryControlNamed(riley, "open thread");
  EXPECT_TRUE(shot(riley, "group_chat_thread.png"));

  // A private group made in one window ...
  ASSERT_NO_FATAL_FAILURE(goBack(demo, "All Chat Groups"));
  ASSERT_NO_FATAL_FAILURE(goBack(riley, "All Chat Groups"));
  const std::string privateName = "Sleep study " + token;
  ASSERT_TRUE(pressStarting(demo, "push button", "Create Private Group"));
  ASSERT_TRUE(fillNamed(demo, "Group Name", privateName)) << describe(demo.screen());
  expectEveryControlNamed(demo, "create dialog");
  EXPECT_TRUE(shot(demo, "group_chat_create_private.png"));
  ASSERT_TRUE(pressNamed(demo, "push button", "Create"));
  ASSERT_TRUE(demo.waitFor(shows(kEncrypted))) << describe(demo.screen());
  ASSERT_TRUE(demo.waitFor(shows(kComposer))) << describe(demo.screen());
  ASSERT_NO_FATAL_FAILURE(goBack(demo, "All Chat Groups"));
  ASSERT_TRUE(pressStarting(demo, "push button", "Invite code of " + privateName))
      << describe(demo.screen());
  ASSERT_TRUE(demo.waitFor([](const AccessibleTree& t) { return !inviteCodeShown(t).empty(); }))
      << describe(demo.screen());
  const std::string code = inviteCodeShown(demo.screen());
  EXPECT_TRUE(shot(demo, "group_chat_invite_code.png"));
  ASSERT_TRUE(pressNamed(demo, "push button", "Close"));

  // ... and joined by its code in the other, typed in small letters with spaces around it.
  ASSERT_TRUE(pressStarting(riley, "push button", "Join Private Group"));
  std::string typed;
  for (char c : code)
    typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // By keyboard: the field, the code, Return for the dialog's main button.
  ASSERT_TRUE(riley.waitFor(shows("Enter Invite Code"))) << describe(riley.screen());
  expectEveryControlNamed(riley, "join dialog");
  EXPECT_TRUE(shot(riley, "group_chat_join_private.png"));
  toFront(riley);
  ASSERT_TRUE(testing::tabTo(riley, named("Enter Invite Code"))) << describe(riley.screen());
  ASSERT_TRUE(AccessibleTree::typeText("  " + typed + " "));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(riley.waitFor(shows(kEncrypted))) << describe(riley.screen());
  ASSERT_TRUE(riley.waitFor(shows(kComposer))) << describe(riley.screen());

  // The encrypted room in both windows: a message of the creator reaches the new member.
  ASSERT_NO_FATAL_FAILURE(openGroup(demo, privateName, Hands::screenReader));
  const std::string secret = "Only for us " + token;
  ASSERT_NO_FATAL_FAILURE(sendByReader(demo, secret));
  ASSERT_TRUE(riley.waitFor(showsText(secret))) << describe(riley.screen());
  expectEveryControlNamed(riley, "private room");
  EXPECT_TRUE(shot(riley, "group_chat_private_room.png"));

  // The new member reports it.
  ASSERT_TRUE(openOptions(riley, secret, false)) << describe(riley.screen());
  ASSERT_TRUE(pressStarting(riley, "push button", "Report Message"));
  ASSERT_TRUE(riley.waitFor(shows("Why are you reporting this message?")))
      << describe(riley.screen());
  expectEveryControlNamed(riley, "report dialog");
  EXPECT_TRUE(shot(riley, "group_chat_report.png"));
  ASSERT_TRUE(pressStarting(riley, "radio button", "Spam or advertising"));
  ASSERT_TRUE(pressNamed(riley, "push button", "Submit Report"));
  ASSERT_TRUE(
      riley.waitForNotification("Report submitted. Thank you for helping keep our community safe."))
      << riley.notificationsHeard();

  // The administrator mutes the author from the moderation dashboard.
  {
    Program admin;
    testing::signIn(admin, kAdmin, "OrvantaAdmin#2026");
    ASSERT_TRUE(admin.waitFor(shows("Orvanta Dashboard"))) << describe(admin.screen());
    ASSERT_TRUE(pressStarting(admin, "push button", "Moderation Dashboard"))
        << describe(admin.screen());
    const std::string card = "User: demo@orvanta.test";
    ASSERT_TRUE(admin.waitFor([&](const AccessibleTree& t) {
      return findStarting(t, "push button", card) != nullptr;
    })) << describe(admin.screen());
    expectEveryControlNamed(admin, "moderation dashboard");
    ASSERT_TRUE(pressStarting(admin, "push button", card));
    ASSERT_TRUE(admin.waitFor(showsText(secret))) << describe(admin.screen());
    EXPECT_TRUE(shot(admin, "group_chat_moderation_event.png"));
    ASSERT_TRUE(pressNamed(admin, "push button", "Take Action"));
    ASSERT_TRUE(admin.waitFor(shows("Take Moderation Action"))) << describe(admin.screen());
    // The action chosen by keyboard: Tab from the notes to the list, Down twice for its second
    // entry.
    ASSERT_TRUE(fillNamed(admin, "Notes (optional)", "Cooling off"));
    toFront(admin);
    {
      const AccessibleTree tree = admin.screen();
      const Node* notes = tree.find("text", "Notes (optional)");
      ASSERT_NE(notes, nullptr) << describe(tree);
      ASSERT_TRUE(AccessibleTree::focus(*notes));
    }
    ASSERT_TRUE(admin.waitFor(testing::focusOn("Notes (optional)"))) << describe(admin.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kTab));
    ASSERT_TRUE(admin.waitFor([](const AccessibleTree& t) {
      const Node* focused = t.focused();
      return focused == nullptr || focused->name != "Notes (optional)";
    })) << describe(admin.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kDown));
    ASSERT_TRUE(AccessibleTree::pressKey(kDown));
    expectEveryControlNamed(admin, "action dialog");
    EXPECT_TRUE(shot(admin, "group_chat_moderation_action.png"));
    ASSERT_TRUE(pressNamed(admin, "push button", "Execute"));
    ASSERT_TRUE(admin.waitForNotification("Action \"mute_1h\" recorded for user demo@orvanta.test"))
        << admin.notificationsHeard();
  }

  // The muted author's next send is refused with the reason, and nothing reaches the room.
  const std::string refused = "Can I still write " + token;
  ASSERT_NO_FATAL_FAILURE(sendByKeyboard(demo, refused));
  const std::optional<std::string> notice = demo.waitForNotification("You are muted. ");
  ASSERT_TRUE(notice) << demo.notificationsHeard();
  EXPECT_NE(notice->find("remaining\nCooling off"), std::string::npos) << *notice;
  {
    const AccessibleTree tree = demo.screen();
    const Node* field = tree.find("text", kComposer);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(AccessibleTree::textOf(*field), refused) << "a refused text stays in the field";
  }
  EXPECT_TRUE(shot(demo, "group_chat_muted.png"));
  riley.waitFor(showsText(refused), 3s);
  EXPECT_FALSE(showsText(refused)(riley.screen())) << "a muted user's text reached the room";
}

}  // namespace
}  // namespace ov
