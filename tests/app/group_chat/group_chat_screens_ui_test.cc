// The chat policy and chat groups screens under Xvfb against a fake back end: the policy accepted
// by keyboard and replaced by the groups, a private group joined by code through the dialog, what
// a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/group_chat/groups/chat_screen.h"
#include "app/group_chat/policy/chat_policy_screen.h"
#include "platform/async/fake_timers.h"
#include "tests/app/group_chat/fake_chat_cloud.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using testing::FakeChatCloud;
using namespace std::chrono_literals;

// Gives the services and both screens one shared back end. cloud_ is declared before backend_ and
// encryption_ because their initialisers take senders bound to it, and so it is also destroyed
// after them.
class GroupChatScreensTest : public ::testing::Test {
 protected:
  // Widgets need an initialised toolkit, and one initialisation serves the whole suite.
  static void SetUpTestSuite() { ui::initToolkit(); }
  void TearDown() override {
    // The setting belongs to the process, so a dark theme left on would carry over into the next
    // test.
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  void open(Gtk::Widget& screen) {
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    ui_.show(*shell_);
    shell_->navigator().push(screen);
    ui_.settle();
  }

  Gtk::Widget* named(const std::string& name) {
    // Only focusable widgets are considered, so a label with the same text is not mistaken for the
    // control. The whole accessible name must match, and null means not there yet, which the
    // pumpUntil conditions rely on.
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  ChatGroupsModel::Dependencies groupsDependencies() {
    ChatGroupsModel::Dependencies deps;
    deps.backend = &backend_;
    deps.encryption = &encryption_;
    deps.timers = &timers_;
    // The same address as FakeChatCloud::me, so a join recorded by the back end belongs to the
    // user the screen shows.
    deps.userEmail = []() -> async::Task<std::optional<std::string>> {
      co_return "me@example.com";
    };
    deps.userSub = []() -> async::Task<std::string> { co_return "sub-1"; };
    // Only pub is muted, which puts the word muted into that group's accessible name.
    deps.isGroupMuted = [](std::string id) -> async::Task<bool> { co_return id == "pub"; };
    return deps;
  }

  ChatScreen& makeChatScreen() {
    // The callback stands in for the room: it records which group was opened and returns a label,
    // whose widget name the tests wait for.
    return *Gtk::make_managed<ChatScreen>(groupsDependencies(), [this](const ChatGroup& group) {
      opened_.push_back(group.id());
      auto* room = Gtk::make_managed<Gtk::Label>("Room " + group.name());
      room->set_name("room-page");
      return room;
    });
  }

  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
  FakeChatCloud cloud_;
  ChatGroupsBackend backend_{cloud_.api.sender()};
  EncryptionService encryption_{cloud_.api.sender()};
  async::FakeTimers timers_;
  std::vector<std::string> opened_;
};

TEST_F(GroupChatScreensTest, PolicyAcceptedByKeyboardOpensTheGroups) {
  // Starts false, so the check at the end shows that pressing the button wrote it.
  bool stored = false;
  bool ensured = false;
  ChatPolicyModel::Dependencies deps;
  deps.readAccepted = [&stored]() -> async::Task<bool> { co_return stored; };
  deps.storeAccepted = [&stored]() -> async::Task<void> {
    stored = true;
    co_return;
  };
  deps.setAgeDeclaration = []() -> async::Task<bool> { co_return true; };
  deps.currentUserId = []() -> async::Task<std::optional<std::string>> { co_return std::nullopt; };
  deps.hasProfile = [](std::string) -> async::Task<bool> { co_return true; };
  deps.createMinimalProfile = [](std::string) -> async::Task<void> { co_return; };
  deps.minimalProfileEnsured = &ensured;
  cloud_.groups = {FakeChatCloud::group("pub", "public", "2024-01-01T00:00:00.000Z")};
  auto* policy = Gtk::make_managed<ChatPolicyScreen>(true, std::move(deps),
                                                     [this] { return &makeChatScreen(); });
  open(*policy);
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
  // entries found.
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  EXPECT_TRUE(ui_.findByText("Chat Policy Agreement"));
  Gtk::Widget* accept = ui_.findByName("chat-policy-accept");
  ASSERT_TRUE(accept);
  // Insensitive at first; it is checked again once both boxes are ticked.
  EXPECT_FALSE(accept->get_sensitive());

  Gtk::Widget* age = named("I confirm that I am 13 years of age or older");
  Gtk::Widget* terms = named("I accept the terms and conditions");
  ASSERT_TRUE(age && terms);
  // The key goes to the focused widget, so each box takes the focus before space toggles it.
  age->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  terms->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.settle();
  ASSERT_TRUE(accept->get_sensitive());
  // The picture is for a person to look at; the test compares nothing with it.
  std::cout << "screenshot " << ui_.screenshot("chat_policy_screen.png") << "\n";
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  // A second policy page, opened as already confirmed, goes on top of the first. Empty
  // dependencies do because it is only looked at. Popping it brings back the first page with its
  // ticks, so accept can still be pressed.
  shell_->navigator().push(*Gtk::make_managed<ChatPolicyScreen>(
      false, ChatPolicyModel::Dependencies{}, std::function<Gtk::Widget*()>{}));
  ui_.settle();
  EXPECT_TRUE(ui_.findByText("Age verification: Already confirmed (13+)"));
  std::cout << "screenshot " << ui_.screenshot("chat_policy_screen_dark.png") << "\n";
  shell_->navigator().pop();
  ui_.settle();
  accept->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  // Accepting runs through coroutines, so the loop is pumped until the new screen exists.
  ui_.pumpUntil([&] { return ui_.findByName("chat-groups-screen") != nullptr; });
  EXPECT_TRUE(stored);
  // The shell's root box and the groups screen make 2. A depth of 3 would mean that the policy
  // page was still underneath, where going back would reach it.
  EXPECT_EQ(shell_->navigator().depth(), 2u);
  // Finding the screen does not show that its content is built, so the button is waited for
  // separately.
  ui_.pumpUntil([&] { return named("Create Private Group") != nullptr; });
}

TEST_F(GroupChatScreensTest, GroupsListAndJoinByCodeFromTheKeyboard) {
  // pub is public, mine is private and the user's own, and club is private with the user neither a
  // member nor its creator, so no invite code may be offered for club.
  cloud_.groups = {
      FakeChatCloud::group("pub", "public", "2024-02-01T00:00:00.000Z",
                           {{"description", "Say hello"}, {"memberCount", 3}}),
      FakeChatCloud::group(
          "mine", "private", "2024-03-01T00:00:00.000Z",
          {{"createdBy", "me@example.com"}, {"inviteCode", "MINE01"}, {"memberCount", 1}}),
      FakeChatCloud::group("club", "private", "2024-01-01T00:00:00.000Z",
                           {{"inviteCode", "Q7Z2K9"}}),
  };
  // The counts 12 and 1 bring out both the plural and the singular wording in the names below.
  cloud_.messages["pub"] = 12;
  cloud_.messages["mine"] = 1;
  cloud_.members = {{"mine", "me@example.com"}};
  ChatScreen& screen = makeChatScreen();
  open(screen);
  // The name joins several sources: 12 comes from messages, 3 from memberCount, and muted from
  // isGroupMuted.
  ui_.pumpUntil([&] {
    return named("Group pub, Say hello, muted, 12 messages, 3 members, 0 online") != nullptr;
  });
  // This group has no description, so the invitation text takes its place.
  EXPECT_TRUE(named("Group mine, Join the conversation, private, 1 message, 1 member, 0 online"));
  EXPECT_TRUE(ui_.findByText("All Chat Groups"));
  EXPECT_TRUE(named("Invite code of Group mine"));
  EXPECT_FALSE(named("Invite code of Group club"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});

  Gtk::Widget* join = named("Join Private Group");
  ASSERT_TRUE(join);
  join->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("join-group-dialog") != nullptr; });
  Gtk::Widget* field = named("Enter Invite Code");
  ASSERT_TRUE(field);
  // The dialog has to open with the focus in its field, or a keyboard user would have to look for
  // it first.
  EXPECT_TRUE(field->is_focus());
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  // The back end compares codes exactly, so club is found only if the dialog's input is trimmed
  // and put into upper case before it is sent.
  ui_.type(*field, " q7z2k9 ");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("room-page") != nullptr; });
  EXPECT_EQ(opened_, (std::vector<std::string>{"club"}));
  // One entry shows both that the join was sent once and that it carried the cleaned-up code.
  EXPECT_EQ(cloud_.joined, (std::vector<std::string>{"club+Q7Z2K9"}));

  shell_->navigator().pop();
  ui_.settle();
  // A screen made in the dark theme takes its colours.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  shell_->navigator().push(makeChatScreen());
  // The invite code control appears only with a loaded row, so the picture and the check of names
  // do not run on an empty list.
  ui_.pumpUntil([&] { return named("Invite code of Group mine") != nullptr; });
  ui_.settle();
  std::cout << "screenshot " << ui_.screenshot("chat_groups_screen_dark.png") << "\n";
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
}

TEST_F(GroupChatScreensTest, LayoutOfTheGroupsList) {
  cloud_.groups = {
      FakeChatCloud::group("pub", "public", "2024-02-01T00:00:00.000Z",
                           {{"description", "Say hello"}, {"memberCount", 3}}),
      FakeChatCloud::group(
          "mine", "private", "2024-03-01T00:00:00.000Z",
          {{"createdBy", "me@example.com"}, {"inviteCode", "MINE01"}, {"memberCount", 1}}),
  };
  cloud_.members = {{"mine", "me@example.com"}};
  open(makeChatScreen());
  // The layout is audited only once a row is there, since an empty list would leave little to
  // measure.
  ui_.pumpUntil([&] { return named("Invite code of Group mine") != nullptr; });
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
