// The chat room under Xvfb against a fake cloud: messages load and show as bubbles, a message is
// typed and sent by keyboard, the search bar finds and counts, the mention list opens and fills
// the field; every control has a name; both themes are captured.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <iostream>

#include "app/group_chat/room/group_chat_screen.h"
#include "app/l10n/localization_scope.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/app/group_chat/room/room_fakes.h"
#include "tests/app/group_chat/room/shown_content.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/comma_decimal_locale.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using testing::messageJson;
using testing::RoomCloud;
using namespace std::chrono_literals;

// Each test gets its own fake cloud and window from these members; open builds the room on them,
// and the tests then act through the harness and check either what is on screen or what reached
// the cloud.
class GroupChatScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  // The theme preference belongs to the process-wide GTK settings, so it is put back after each
  // test; otherwise the dark test would leave later rooms dark.
  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // Oldest first, as RoomCloud::messages expects. The tests count on the content: zinc stands in
  // m1 and m3 for two search hits, m3 holds the one mention, and r1 is a reply to m2, which gives
  // the thread to open.
  static std::vector<Json> someMessages() {
    return {messageJson("m1", "ann@example.com", "Zinc helps me sleep", "2026-12-15T09:00:00.000Z"),
            messageJson("m2", "me@example.com", "Good to know", "2026-12-15T09:05:00.000Z"),
            messageJson("m3", "ann@example.com", "Also zinc with food, @ann",
                        "2026-12-15T09:06:00.000Z"),
            messageJson("r1", "ann@example.com", "a reply", "2026-12-15T09:07:00.000Z", "m2", 1)};
  }

  // Puts a room on screen and returns once it has loaded. Whatever the room reads while loading,
  // such as cloud_.members, has to be set before the call. The screen is a managed widget, so the
  // reference is good only while its parent keeps it.
  GroupChatScreen& open(std::string createdBy = "founder@example.com",
                        std::vector<Json> messages = someMessages(),
                        const AlmanixContext* almanix = nullptr) {
    cloud_.messages = std::move(messages);
    GroupChatScreen::Services services;
    services.room = cloud_.dependencies();
    services.almanix = almanix;
    services.profileScreen = [this](const std::string& userId) -> Gtk::Widget* {
      opened_.push_back(userId);
      return nullptr;
    };
    auto* screen = Gtk::make_managed<GroupChatScreen>(
        services, testing::groupOf(false, ChatGroupType::public_, std::move(createdBy)));
    auto* root = Gtk::make_managed<Gtk::Box>();
    shell_ = Gtk::make_managed<ui::Shell>(*root);
    ui_.show(*shell_);
    // Rows wait for the room to load: by then their texts and the members mentions name are
    // known, so each is built once.
    screen->controller().signal_changed().connect([this, screen] {
      // Keeps the highest count seen at a change during loading, so a row built too early is
      // noticed even if it is gone by the end.
      if (screen->controller().state().isLoading)
        rowsWhileLoading_ = std::max(rowsWhileLoading_, screen->list().builtRows());
    });
    shell_->navigator().push(*screen);
    ui_.settle();
    // The room's timers are fake and stand still while the loop turns; they have to be moved by
    // hand before waiting for the load to end.
    cloud_.timers.advance(300ms);
    ui_.pumpUntil([&] { return !screen->controller().state().isLoading; });
    ui_.settle();
    return *screen;
  }

  // Searches the whole tree at each call, so it can be polled while widgets come and go. Only
  // focusable widgets count, which passes over a plain label of the same name; null means none was
  // found.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({})) {
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    }
    return nullptr;
  }

  // The labels of the group menu, and its entry with `label`.
  std::vector<std::string> menuLabels() {
    std::vector<std::string> labels;
    for (Gtk::Widget* item : menu()->get_children())
      labels.push_back(dynamic_cast<Gtk::MenuItem*>(item)->get_label());
    return labels;
  }
  Gtk::Menu* menu() {
    auto* button = dynamic_cast<Gtk::MenuButton*>(named("Group menu"));
    return button != nullptr ? button->get_popup() : nullptr;
  }

  // Declared before ui_ so that it is destroyed after it: the room shown there holds pointers to
  // this object's clock, timers and cipher.
  RoomCloud cloud_;
  std::size_t rowsWhileLoading_ = 0;
  std::vector<std::string> opened_;
  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
};

TEST_F(GroupChatScreenTest, MessagesShowAndAMessageIsSentByKeyboard) {
  GroupChatScreen& screen = open();
  EXPECT_EQ(rowsWhileLoading_, 0u);
  EXPECT_EQ(screen.list().builtRows(), 4u);
  EXPECT_TRUE(ui_.findByText("General"));
  EXPECT_TRUE(ui_.findByText("2 online"));
  ui_.pumpUntil([&] { return ui_.findByText("View 1 reply") != nullptr; });
  EXPECT_TRUE(ui_.findByText(
      "\u26A0\uFE0F LEGACY GROUP: Messages are plaintext. Create a new group for encryption."));

  // A valid mention is a chip that opens the member's profile.
  ui_.pumpUntil([&] { return named("Mention @ann") != nullptr; });
  ui_.click(*named("Mention @ann"));
  ui_.pumpUntil([&] { return !opened_.empty(); });
  // The screen passes on the member's user id, not the name written in the mention.
  EXPECT_EQ(opened_, std::vector<std::string>{"ann@example.com"});

  Gtk::Entry& entry = screen.composer().entry();
  ui_.type(entry, "Hello from the keyboard");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return cloud_.count("SendMessage") == 1; });
  ui_.pumpUntil([&] { return screen.list().builtRows() == 5; });
  EXPECT_EQ(entry.get_text(), "");
  // The group is unencrypted, so the content goes out as typed; FakeCipher would have put enc: in
  // front.
  EXPECT_EQ(cloud_.named("SendMessage").front().variables["content"], "Hello from the keyboard");

  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  const auto nodes = ui_.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Send message"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Insert supplement"));
  EXPECT_TRUE(named("Group menu"));
  std::cout << "screenshot " << ui_.screenshot("group_chat_room.png") << "\n";
}

TEST_F(GroupChatScreenTest, TheDarkThemeDrawsTheRoomInItsVariant) {
  // Set before the room is built, so it is dark from its first drawing; TearDown resets it.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  GroupChatScreen& screen = open();
  ui_.pumpUntil([&] { return named("Mention @ann") != nullptr; });
  EXPECT_EQ(screen.list().builtRows(), 4u);
  EXPECT_FALSE(screen.searchField().is_visible()) << "the search bar opens only on demand";
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("group_chat_room_dark.png") << "\n";
}

// Message times are small words on the bubbles: they read at 4.5:1 on both bubbles in both themes;
// the founder's star at 3:1 on the page.
TEST_F(GroupChatScreenTest, LayoutOfTheRoom) {
  // A founder's name carries a star.
  cloud_.members[1]["role"] = "founder";
  // Opened only after the role is changed, because the members are fetched from the cloud as the
  // room loads. members[1] is ann, the author of m1 and m3.
  open();
  ui_.pumpUntil([&] { return named("Mention @ann") != nullptr; });
  ui_.auditLayout();
}

// The thread's rule is a translucent colour in CSS: under German number formatting (GTK sets
// LC_NUMERIC from the environment) it must still parse, or the replies never open.
TEST_F(GroupChatScreenTest, RepliesOpenUnderCommaDecimalLocale) {
  // The room loads before the locale changes, so what runs under the decimal comma is the opening
  // of the thread.
  open();
  testing::CommaDecimalLocale german;
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  const auto replies = [&] { return ui_.findAll({"a reply", test::Role::any, {}, true}).size(); };
  const std::size_t before = replies();
  ui_.pumpUntil([&] { return named("View 1 reply") != nullptr; });
  ui_.click(*named("View 1 reply"));
  // The changed button alone would not prove that the thread was drawn, so the reply's text is
  // waited for as well.
  ui_.pumpUntil([&] { return named("Hide replies") != nullptr; });
  ui_.pumpUntil([&] { return replies() > before; });
}

TEST_F(GroupChatScreenTest, SearchCountsMatchesAndMentionsFillTheField) {
  GroupChatScreen& screen = open();
  Gtk::Widget* search = named("Search messages");
  ASSERT_TRUE(search);
  // The search field is hidden until this button opens it, so typing has to come after the click.
  ui_.click(*search);
  ui_.settle();
  ui_.type(screen.searchField(), "zinc");
  // Matching ignores case: zinc finds Zinc in m1 and zinc in m3, hence two hits, with the first
  // one current.
  ui_.pumpUntil([&] { return ui_.findByText("1/2") != nullptr; });
  Gtk::Widget* next = named("Next match");
  ASSERT_TRUE(next);
  ui_.click(*next);
  ui_.pumpUntil([&] { return ui_.findByText("2/2") != nullptr; });
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});

  Gtk::Entry& entry = screen.composer().entry();
  ui_.type(entry, "hi @a");
  // The fake cloud holds no profiles here, so ann is offered by the start of her address and the
  // entry says no profile.
  ui_.pumpUntil([&] { return named("Mention ann, @ann, no profile") != nullptr; });
  ui_.pressKey(GDK_KEY_Down);
  // While the list is open Return picks from it instead of sending: @a becomes @ann with a space
  // after it, and the rest of the text stays in the field.
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return entry.get_text() == "hi @ann "; });
}

TEST_F(GroupChatScreenTest, TheCreatorHandsTheGroupToAMemberInOneStepAndLeaves) {
  // This is the id that currentUserId answers, so the signed-in user is the creator.
  open("me@example.com");
  // The menu was first built before the signed-in user was known.
  ASSERT_NE(menu(), nullptr);
  // A creator is offered the transfer in place of Leave Group, which a plain member gets in the
  // next test.
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Mute Notifications", "Transfer Ownership"}));
  for (Gtk::Widget* item : menu()->get_children()) {
    if (dynamic_cast<Gtk::MenuItem*>(item)->get_label() == "Transfer Ownership")
      dynamic_cast<Gtk::MenuItem*>(item)->activate();
  }
  ui_.pumpUntil([&] { return named("ann@example.com, Role: member") != nullptr; });
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("group_chat_transfer.png") << "\n";
  named("ann@example.com, Role: member")->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  // The transfer is expected to have gone out before the leave, so once the leave is seen it is
  // looked up without another wait.
  ui_.pumpUntil([&] { return cloud_.count("deleteGroupMember") == 1; });
  const auto handed = cloud_.named("TransferGroupOwnership");
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed.front().variables, (Json{{"groupId", "g1"}, {"newOwnerId", "ann@example.com"}}));
  // The transfer is one operation: roles and the group's creator are not rewritten by separate
  // calls that could stop halfway.
  EXPECT_EQ(cloud_.count("updateGroupMember"), 0);
  EXPECT_EQ(cloud_.count("updateChatGroup"), 0);
}

TEST_F(GroupChatScreenTest, AMemberWhoDidNotCreateTheGroupMayLeaveIt) {
  open();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Mute Notifications", "Leave Group"}));
}

struct NarrowRoomCase {
  std::string language;
  std::vector<std::string> messages;  // oldest first, from ann and me by turns
};

class NarrowRoomTest : public GroupChatScreenTest,
                       public ::testing::WithParamInterface<NarrowRoomCase> {};

// Messages with mentions, supplement names, long addresses and long words, laid out at 1280 px,
// let the window narrow to 360 px, where every word of each still shows inside the window.
TEST_P(NarrowRoomTest, TheRoomLetsTheWindowNarrowTo360) {
  LocalizationScope scope(ui_.window(), {GetParam().language});
  testing::AlmanixUiContext almanix;
  std::vector<Json> messages;
  // Starting at 10 keeps the minute at two digits without padding: 09:10, 09:11 and so on, up to
  // 59.
  int minute = 10;
  for (const std::string& text : GetParam().messages) {
    // Taken before the push: size 0 makes the first message ann's, size 1 makes the second mine.
    const bool mine = messages.size() % 2 == 1;
    messages.push_back(messageJson("m" + std::to_string(messages.size()),
                                   mine ? "me@example.com" : "ann@example.com", text,
                                   "2026-12-15T09:" + std::to_string(minute++) + ":00.000Z"));
  }
  open("founder@example.com", std::move(messages), &almanix.context());
  // Collected afresh at each call, so the checks after the resize do not rely on widgets found
  // before it.
  const auto views = [&] {
    std::vector<MessageContentView*> found;
    for (Gtk::Widget* widget : ui_.findAll({})) {
      if (auto* view = dynamic_cast<MessageContentView*>(widget))
        found.push_back(view);
    }
    return found;
  };
  ui_.pumpUntil([&] {
    const auto shown = views();
    // The count matters as much as the state: all_of is true for an empty list, so the wait could
    // otherwise end before a bubble exists.
    return shown.size() == GetParam().messages.size() &&
           std::all_of(shown.begin(), shown.end(), [](auto* v) { return v->settled(); });
  });
  ui_.settle();
  // Every message but the last names a supplement: it shows as a chip.
  const std::vector<MessageContentView*> settled = views();
  EXPECT_EQ(std::count_if(settled.begin(), settled.end(),
                          [](MessageContentView* view) {
                            // A text without chips has no rich view, or a hidden one, so the
                            // visible ones count the messages with chips: three of four here.
                            return view->richText() != nullptr && view->richText()->get_visible();
                          }),
            static_cast<std::ptrdiff_t>(GetParam().messages.size() - 1));

  int minimum = 0;
  int natural = 0;
  // A window cannot go below its minimum width, so this shows directly when some content is too
  // wide, before the resize is tried.
  ui_.window().get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 360);
  ASSERT_TRUE(ui_.resize(360, 720));
  ui_.settle();
  EXPECT_EQ(ui_.window().get_allocated_width(), 360);
  std::vector<std::string> shown;
  for (MessageContentView* view : views()) {
    SCOPED_TRACE(view->text());
    shown.push_back(testing::shownText(*view));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(view->translate_coordinates(ui_.window(), 0, 0, x, y));
    EXPECT_GE(x, 0);
    EXPECT_LE(x + view->get_allocated_width(), 360);
    // Its wrapped lines are all inside it: it has the height its width needs.
    if (Gtk::TextView* rich = view->richText(); rich != nullptr && rich->get_visible()) {
      EXPECT_LE(rich->get_allocated_width(), view->get_allocated_width());
      rich->get_preferred_height(minimum, natural);
      EXPECT_EQ(rich->get_allocated_height(), minimum);
    }
  }
  // Compares order as well as text: both lists run oldest first, with the chips read back as the
  // words they replace.
  EXPECT_EQ(shown, GetParam().messages);
  std::cout << "screenshot "
            << ui_.screenshot("group_chat_room_360_" + GetParam().language + ".png") << "\n";
}

// The chip count in the test needs a supplement name in each message but the last, so a new case
// must keep to that. The language becomes part of the test's name, so it must differ between cases
// and hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Languages, NarrowRoomTest,
    ::testing::Values(
        NarrowRoomCase{"en",
                       {"@ann I take zinc and magnesium daily",
                        "Zinc and magnesium before bed, see "
                        "https://example.com/research/supplements/"
                        "absorption-in-older-adults-with-low-dietary-intake-2024.pdf?utm_source="
                        "newsletter&utm_medium=email",
                        "Selenium, copper and glycine: "
                        "https://example.com/a-very-long-unbroken-address-that-runs-on-and-on",
                        "Good to know"}},
        NarrowRoomCase{"de",
                       {"@ann Ich nehme abends Magnesium und morgens Vitamin D3, das hilft mir "
                        "beim Einschlafen.",
                        "Magnesium gegen "
                        "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenverlust",
                        "Zink? Lies https://beispiel.de/studien/"
                        "nahrungsergaenzung-wirkung-und-nebenwirkungen-uebersicht-2024?quelle="
                        "newsletter zu Selenium",
                        "Gut zu wissen"}}),
    [](const ::testing::TestParamInfo<NarrowRoomCase>& info) { return info.param.language; });

}  // namespace
}  // namespace ov
