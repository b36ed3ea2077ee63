// The forums through the real program against the dev cloud, read and driven over the
// accessibility bus, in a window 720 pixels wide: a login without a forum membership accepts the
// terms with the age box and picks a member name, writes a post with a supplement inserted and
// previewed, comments, replies and votes, and reports a seeded post and comment; the
// administrator removes the post and mutes its author for a day from the moderation queue; the
// muted author's next post is refused with the end of the mute in local time.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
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
using testing::findAfter;
using testing::findBefore;
using testing::findStarting;
using testing::named;
using testing::pressNamed;
using testing::pressStarting;
using testing::Program;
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

constexpr auto kScrolled = AccessibleTree::Scrolled::included;
constexpr int kNarrow = 720;

// The login without a forum member record, so it meets the terms and the member name.
constexpr const char* kTester = "tester@orvanta.example";
constexpr const char* kTesterPassword = "OrvantaTester#2026";
constexpr const char* kDemo = "demo@orvanta.test";
constexpr const char* kAdmin = "admin@orvanta.test";
// The demo login's seeded reply in the thread of a seeded question (which other tests read, so it
// stays shown), its seeded post in another category, and its forum name.
constexpr const char* kCategory = "Orvanta Reports";
constexpr const char* kSeededQuestion =
    "How do you read the MTHFR section of the nutrition report?";
constexpr const char* kSeededComment = "Thanks, that helps. Lentils it is.";
constexpr const char* kPostCategory = "Brain & Mental Health";
constexpr const char* kSeededPost = "COMT and busy days";
constexpr const char* kDemoName = "HelixHiker";
constexpr const char* kMenu = "Report, edit or delete";
// The demo program's time zone: half an hour off any whole-hour zone, without summer time.
constexpr const char* kDemoZone = "Asia/Kolkata";
constexpr std::chrono::minutes kDemoOffset{5 * 60 + 30};

bool shot(const Program& program, const std::string& fileName) {
  toFront(program);
  return testing::screenshot(program, fileName);
}

// The window keeps the width it was given: no screen asks for more.
void expectNarrow(const Program& program, const std::string& screen) {
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(program.screen().windowExtents(x, y, width, height)) << screen;
  EXPECT_LE(width, kNarrow) << screen << " made the window wider";
}

// The time as the program shows a server's time in the zone `offset` east of UTC: "Dec 17, 7:05"
// (the day period follows).
std::string localMinute(std::chrono::system_clock::time_point at, std::chrono::minutes offset) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t shifted = std::chrono::system_clock::to_time_t(at + offset);
  std::tm parts{};
  gmtime_r(&shifted, &parts);
  const int hour = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
  char minute[3];
  std::snprintf(minute, sizeof minute, "%02d", parts.tm_min);
  return std::string(kMonths[parts.tm_mon]) + " " + std::to_string(parts.tm_mday) + ", " +
         std::to_string(hour) + ":" + minute;
}

// Signed in, then the Forums tile of the home screen by keyboard.
void openForums(const Program& program, const std::string& email, const std::string& password) {
  testing::signIn(program, email, password);
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findStarting(t, "push button", "Forums") != nullptr;
  })) << describe(program.screen());
  toFront(program);
  ASSERT_TRUE(testing::tabTo(program, named("Forums"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
}

// From the forums home, the category's card by keyboard.
void openCategory(const Program& program, const std::string& category = kCategory) {
  const std::string card = category + ", ";
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    return findStarting(t, "push button", card) != nullptr;
  })) << describe(program.screen());
  toFront(program);
  ASSERT_TRUE(testing::tabTo(program, named(card))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("New Post"))) << describe(program.screen());
}

// From a category, the row of the post with that title (other tests' posts may push it out of
// view).
void openPost(const Program& program, const std::string& title) {
  ASSERT_TRUE(pressStarting(program, "push button", title, kScrolled))
      << describe(program.screen(kScrolled));
  ASSERT_TRUE(program.waitFor(shows("Post"))) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(showsText("Comments ("))) << describe(program.screen());
}

void goBack(const Program& program, const std::string& until) {
  ASSERT_TRUE(pressNamed(program, "push button", "Back")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(until))) << describe(program.screen());
}

// Opens the menu of the button by keyboard: the focus on it, then Return.
void openByKeyboard(const Program& program,
                    const std::function<const Node*(const AccessibleTree&)>& button) {
  ASSERT_TRUE(
      program.waitFor([&](const AccessibleTree& t) { return button(t) != nullptr; }, kScrolled))
      << describe(program.screen(kScrolled));
  toFront(program);
  {
    const AccessibleTree tree = program.screen(kScrolled);
    ASSERT_TRUE(AccessibleTree::focus(*button(tree)));
  }
  ASSERT_TRUE(program.waitFor(
      [&](const AccessibleTree& t) {
        const Node* focused = t.focused();
        const Node* wanted = button(t);
        return focused != nullptr && wanted != nullptr && focused->accessible == wanted->accessible;
      },
      kScrolled))
      << describe(program.screen(kScrolled));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
}

// The actions menu of the comment that shows the text (the menu heads the comment); of the post
// (the first menu of the page) when the text is empty.
const Node* menuOf(const AccessibleTree& tree, const std::string& text) {
  return text.empty() ? tree.find("toggle button", kMenu)
                      : findBefore(tree, text, "toggle button", kMenu);
}

// Reports the content from its menu's entry "Report", for the reason, and waits for the thanks.
void sendReport(const Program& program, const std::string& title, const std::string& reason,
                const std::string& screenshotName) {
  ASSERT_TRUE(pressNamed(program, "menu item", "Report")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(title))) << describe(program.screen());
  ASSERT_TRUE(pressNamed(program, "radio button", reason)) << describe(program.screen());
  ASSERT_TRUE(fillNamed(program, "Details (optional)", "Seen in the forums e2e"));
  expectEveryControlNamed(program, "report dialog");
  if (!screenshotName.empty()) {
    EXPECT_TRUE(shot(program, screenshotName));
  }
  ASSERT_TRUE(pressNamed(program, "push button", "Send Report"));
  ASSERT_TRUE(program.waitForNotification("Thanks. A moderator will review it."))
      << program.notificationsHeard();
}

TEST(ForumsE2eTest, ANewMemberPostsAndReportsAndAMutedAuthorIsRefusedInLocalTime) {
  const std::string token = crypto::uuidV4().substr(0, 8);
  const std::string memberName = "Walker " + token;
  // A title and a link that cannot wrap: neither may widen the window.
  const std::string longWord = "Methylfolate" + std::string(90, 'x') + token;
  const std::string title = "Evening routine " + token + " " + longWord;
  const std::string link = "https://example.com/" + std::string(120, 'a') + token;
  const std::string comment = "First comment " + token;
  const std::string reply = "A reply " + token;

  {
    Program tester;
    ASSERT_TRUE(tester.waitFor(shows("Sign In"))) << describe(tester.screen());
    ASSERT_TRUE(tester.resizeWindow(kNarrow, 900));
    ASSERT_NO_FATAL_FAILURE(openForums(tester, kTester, kTesterPassword));

    // The terms with the age box, and the member name; the boxes and the button by keyboard.
    ASSERT_TRUE(tester.waitFor(shows("Forum Terms of Use"))) << describe(tester.screen());
    constexpr const char* kAge = "I confirm that I am 13 years of age or older";
    constexpr const char* kTerms =
        "I accept the forum terms of use and understand that my posts are not private";
    ASSERT_TRUE(tester.waitFor(
        [](const AccessibleTree& t) { return t.find("check box", kAge) != nullptr; }, kScrolled))
        << "a login without membership is asked for the age" << describe(tester.screen(kScrolled));
    expectEveryControlNamed(tester, "forum terms");
    EXPECT_TRUE(shot(tester, "forums_terms.png"));
    ASSERT_TRUE(fillNamed(tester, "Your forum name", memberName)) << describe(tester.screen());
    toFront(tester);
    ASSERT_TRUE(testing::tabTo(tester, named(kAge))) << describe(tester.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
    ASSERT_TRUE(testing::tabTo(tester, named(kTerms))) << describe(tester.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
    ASSERT_TRUE(testing::tabTo(tester, named("Accept and Continue to Forums")))
        << describe(tester.screen());
    expectNarrow(tester, "forum terms");
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));

    // The forums home names the member.
    ASSERT_TRUE(tester.waitFor(shows("Forum name " + memberName))) << describe(tester.screen());
    ASSERT_TRUE(tester.waitFor(shows("Public Discussion Area"))) << describe(tester.screen());
    expectEveryControlNamed(tester, "forums home");
    EXPECT_TRUE(shot(tester, "forums_home.png"));
    expectNarrow(tester, "forums home");
    ASSERT_NO_FATAL_FAILURE(openCategory(tester));
    expectEveryControlNamed(tester, "category");
    EXPECT_TRUE(shot(tester, "forums_category.png"));

    // A new post: the title typed, a supplement inserted from the Almanix sheet, a tag, the
    // preview, then Post.
    toFront(tester);
    ASSERT_TRUE(testing::tabTo(tester, named("New Post"))) << describe(tester.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
    ASSERT_TRUE(tester.waitFor(shows(std::string("New Post in ") + kCategory)))
        << describe(tester.screen());
    ASSERT_TRUE(testing::tabTo(tester, named("Title"))) << describe(tester.screen());
    ASSERT_TRUE(AccessibleTree::typeText(title));
    // Keys still on their way would follow the focus to the next field: wait for all of them.
    ASSERT_TRUE(tester.waitFor([&](const AccessibleTree& t) {
      const Node* field = t.find("text", "Title");
      return field != nullptr && AccessibleTree::textOf(*field) == title;
    })) << describe(tester.screen());
    ASSERT_TRUE(fillNamed(tester, "Content", "Since last month I take "))
        << describe(tester.screen());
    ASSERT_TRUE(pressNamed(tester, "push button", "Insert Almanix supplement"));
    ASSERT_TRUE(tester.waitFor(shows("Insert Supplement"))) << describe(tester.screen());
    ASSERT_TRUE(fillNamed(tester, "Search supplements", "Magnesium")) << describe(tester.screen());
    ASSERT_TRUE(pressNamed(tester, "push button", "Magnesium", kScrolled))
        << describe(tester.screen(kScrolled));
    ASSERT_TRUE(tester.waitFor([](const AccessibleTree& t) {
      const Node* content = t.find("text", "Content");
      return content != nullptr &&
             AccessibleTree::textOf(*content).find("take Magnesium") != std::string::npos;
    })) << describe(tester.screen());
    {
      const AccessibleTree tree = tester.screen();
      const Node* content = tree.find("text", "Content");
      ASSERT_NE(content, nullptr);
      ASSERT_TRUE(AccessibleTree::setText(
          *content, AccessibleTree::textOf(*content) + " in the evening. Notes: " + link));
    }
    ASSERT_TRUE(fillNamed(tester, "Tags (optional)", "Sleep "));
    ASSERT_TRUE(pressNamed(tester, "push button", "Add tag"));
    ASSERT_TRUE(tester.waitFor(shows("Remove tag sleep"))) << describe(tester.screen());
    expectEveryControlNamed(tester, "post editor");
    EXPECT_TRUE(shot(tester, "forums_editor.png"));
    expectNarrow(tester, "post editor");
    ASSERT_TRUE(pressNamed(tester, "push button", "Preview"));
    ASSERT_TRUE(tester.waitFor([](const AccessibleTree& t) {
      const Node* preview = t.find("text", "Post preview");
      return preview != nullptr && AccessibleTree::textOf(*preview).find(
                                       "take Magnesium in the evening") != std::string::npos;
    })) << describe(tester.screen());
    EXPECT_TRUE(tester.screen().has(title)) << describe(tester.screen());
    expectEveryControlNamed(tester, "post preview");
    EXPECT_TRUE(shot(tester, "forums_editor_preview.png"));
    expectNarrow(tester, "post preview");
    ASSERT_TRUE(pressNamed(tester, "push button", "Post"));
    ASSERT_TRUE(tester.waitForNotification("Post created successfully!"))
        << tester.notificationsHeard();
    expectNarrow(tester, "category with the new post");

    // The new post: a comment sent with Return, a reply to it, an up-vote.
    ASSERT_NO_FATAL_FAILURE(openPost(tester, "Evening routine " + token));
    expectNarrow(tester, "post");
    toFront(tester);
    ASSERT_TRUE(testing::tabTo(tester, named("Write a comment..."))) << describe(tester.screen());
    ASSERT_TRUE(AccessibleTree::typeText(comment));
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
    ASSERT_TRUE(tester.waitFor(showsText(comment), kScrolled))
        << describe(tester.screen(kScrolled));
    ASSERT_TRUE(pressNamed(tester, "push button", "Reply to " + memberName, kScrolled))
        << describe(tester.screen(kScrolled));
    ASSERT_TRUE(tester.waitFor(shows("Write a reply..."))) << describe(tester.screen());
    ASSERT_TRUE(fillNamed(tester, "Write a reply...", reply));
    ASSERT_TRUE(pressNamed(tester, "push button", "Send"));
    ASSERT_TRUE(tester.waitFor(showsText("(1 reply)"), kScrolled))
        << describe(tester.screen(kScrolled));
    ASSERT_TRUE(tester.waitFor(showsText(reply), kScrolled)) << describe(tester.screen(kScrolled));
    ASSERT_TRUE(pressNamed(tester, "push button", "Upvote")) << describe(tester.screen());
    ASSERT_TRUE(tester.waitFor(shows("Upvoted, tap to withdraw"))) << describe(tester.screen());
    EXPECT_TRUE(tester.screen().find("label", "Score 1") != nullptr) << describe(tester.screen());
    expectEveryControlNamed(tester, "post");
    EXPECT_TRUE(shot(tester, "forums_post.png"));
    expectNarrow(tester, "post with comments");
    // Read wide, then narrowed again: the texts wrap anew.
    ASSERT_TRUE(tester.resizeWindow(1280, 900));
    ASSERT_TRUE(tester.waitFor([](const AccessibleTree& t) {
      int x = 0, y = 0, width = 0, height = 0;
      return t.windowExtents(x, y, width, height) && width > kNarrow;
    })) << "the window did not widen";
    ASSERT_TRUE(tester.resizeWindow(kNarrow, 900));
    EXPECT_TRUE(tester.waitFor([](const AccessibleTree& t) {
      int x = 0, y = 0, width = 0, height = 0;
      return t.windowExtents(x, y, width, height) && width <= kNarrow;
    })) << "the post read wide keeps the window wide";

    // The demo login's seeded reply and post, reported. The menus opened by keyboard; their
    // entries read and chosen as a screen reader does. A member's menu on others' content offers
    // Report only.
    ASSERT_NO_FATAL_FAILURE(goBack(tester, "New Post"));
    ASSERT_NO_FATAL_FAILURE(openPost(tester, kSeededQuestion));
    ASSERT_TRUE(tester.waitFor(showsText(kSeededComment), kScrolled))
        << describe(tester.screen(kScrolled));
    ASSERT_NO_FATAL_FAILURE(
        openByKeyboard(tester, [](const AccessibleTree& t) { return menuOf(t, kSeededComment); }));
    ASSERT_TRUE(tester.waitFor([](const AccessibleTree& t) {
      return t.find("menu item", "Report") != nullptr;
    })) << describe(tester.screen());
    EXPECT_EQ(tester.screen().all("menu item").size(), 1u) << describe(tester.screen());
    ASSERT_NO_FATAL_FAILURE(sendReport(tester, "Report this comment",
                                       "Harassment or a personal attack", "forums_report.png"));
    ASSERT_NO_FATAL_FAILURE(goBack(tester, "New Post"));
    ASSERT_NO_FATAL_FAILURE(goBack(tester, "Public Discussion Area"));
    ASSERT_NO_FATAL_FAILURE(openCategory(tester, kPostCategory));
    ASSERT_NO_FATAL_FAILURE(openPost(tester, kSeededPost));
    ASSERT_NO_FATAL_FAILURE(
        openByKeyboard(tester, [](const AccessibleTree& t) { return menuOf(t, ""); }));
    ASSERT_NO_FATAL_FAILURE(
        sendReport(tester, "Report this post", "Dangerous health misinformation", ""));
  }

  // The administrator, in the dark theme: the post removed from its report, its author muted
  // for a day from the comment's report.
  Program admin(Program::Environment{.gtkTheme = "Adwaita:dark"});
  testing::signIn(admin, kAdmin, "OrvantaAdmin#2026");
  ASSERT_TRUE(admin.waitFor(shows("Orvanta Dashboard"))) << describe(admin.screen());
  ASSERT_TRUE(pressStarting(admin, "push button", "Moderation Dashboard"))
      << describe(admin.screen());
  ASSERT_TRUE(pressNamed(admin, "push button", "Forum")) << describe(admin.screen());
  ASSERT_TRUE(admin.waitFor(showsText(kSeededPost), kScrolled))
      << describe(admin.screen(kScrolled));
  expectEveryControlNamed(admin, "forum moderation queue");
  EXPECT_TRUE(shot(admin, "forums_moderation_dark.png"));
  EXPECT_LT(testing::screenshotBrightness("forums_moderation_dark.png"), 0.35);
  {
    const AccessibleTree tree = admin.screen(kScrolled);
    const Node* remove = findAfter(tree, kSeededPost, "push button", "Remove post");
    ASSERT_NE(remove, nullptr) << describe(tree);
    ASSERT_TRUE(AccessibleTree::press(*remove));
  }
  ASSERT_TRUE(fillNamed(admin, "Note (optional)", "Misleading")) << describe(admin.screen());
  ASSERT_TRUE(pressNamed(admin, "push button", "Remove"));
  ASSERT_TRUE(admin.waitForNotification("Post removed")) << admin.notificationsHeard();

  // The restriction chosen by keyboard: the menu opened with Return.
  ASSERT_NO_FATAL_FAILURE(openByKeyboard(admin, [](const AccessibleTree& t) {
    return findAfter(t, kSeededComment, "toggle button", "Restrict author");
  }));
  ASSERT_TRUE(admin.waitFor(shows("Mute for 24 hours"))) << describe(admin.screen());
  ASSERT_TRUE(pressNamed(admin, "menu item", "Mute for 24 hours"));
  const std::string confirmTitle = std::string("Mute for 24 hours: ") + kDemoName;
  ASSERT_TRUE(admin.waitFor(shows(confirmTitle))) << describe(admin.screen());
  expectEveryControlNamed(admin, "mute dialog");
  const auto mutedFrom = std::chrono::system_clock::now() + 24h;
  ASSERT_TRUE(pressNamed(admin, "push button", "Mute for 24 hours"));
  ASSERT_TRUE(admin.waitForNotification(std::string(kDemoName) + " restricted"))
      << admin.notificationsHeard();
  const auto mutedTo = std::chrono::system_clock::now() + 24h;

  // The muted author's next post is refused, with the end of the mute in the program's zone.
  Program demo(Program::Environment{.timeZone = kDemoZone});
  ASSERT_NO_FATAL_FAILURE(openForums(demo, kDemo, "OrvantaDemo#2026"));
  ASSERT_NO_FATAL_FAILURE(openCategory(demo));
  ASSERT_TRUE(pressNamed(demo, "push button", "New Post"));
  const std::string refusedTitle = "Still here " + token;
  ASSERT_TRUE(fillNamed(demo, "Title", refusedTitle)) << describe(demo.screen());
  ASSERT_TRUE(fillNamed(demo, "Content", "Can I still post?"));
  ASSERT_TRUE(pressNamed(demo, "push button", "Post"));
  constexpr const char* kMuted = "You are muted in the forum until ";
  const std::optional<std::string> heard = demo.waitForNotification(kMuted);
  ASSERT_TRUE(heard) << demo.notificationsHeard();
  {
    const std::string& notice = *heard;
    const AccessibleTree tree = demo.screen();
    EXPECT_EQ(notice.find("UTC"), std::string::npos) << notice;
    bool local = false;
    for (auto at = mutedFrom - 1min; at <= mutedTo + 1min && !local; at += 1min)
      local = notice.find(localMinute(at, kDemoOffset)) != std::string::npos;
    EXPECT_TRUE(local) << notice << " should show the end in " << kDemoZone << ", near "
                       << localMinute(mutedFrom, kDemoOffset);
    const Node* field = tree.find("text", "Title");
    ASSERT_NE(field, nullptr) << describe(tree);
    EXPECT_EQ(AccessibleTree::textOf(*field), refusedTitle) << "a refused post keeps its title";
  }
  EXPECT_TRUE(shot(demo, "forums_muted.png"));

  // The mute lifted and the post restored again, from the queue's other tabs (each change
  // reloads the queue on its first tab). The tabs by keyboard: the tab list focused, then Right.
  // The name of the queue's selected tab; empty while the queue loads.
  const auto selectedTab = [](const AccessibleTree& t) {
    for (const Node* tab : t.all("page tab"))
      if (AccessibleTree::selected(*tab))
        return tab->name;
    return std::string();
  };
  const auto toTab = [&](const std::string& tab, const std::string& until) {
    // After a change the queue shows its loading view first.
    ASSERT_TRUE(admin.waitFor([](const AccessibleTree& t) {
      return t.find("page tab list", "Forum moderation queue") != nullptr;
    })) << describe(admin.screen());
    {
      const AccessibleTree tree = admin.screen();
      const Node* tabs = tree.find("page tab list", "Forum moderation queue");
      ASSERT_NE(tabs, nullptr) << describe(tree);
      ASSERT_TRUE(AccessibleTree::focus(*tabs));
    }
    // Each press is waited for until the selection has moved: a press sent before the program
    // took the one before would go past the tab.
    std::string selected;
    for (int presses = 0;; ++presses) {
      ASSERT_TRUE(admin.waitFor([&](const AccessibleTree& t) {
        selected = selectedTab(t);
        return !selected.empty();
      })) << describe(admin.screen());
      if (selected.starts_with(tab))
        break;
      ASSERT_LT(presses, 2) << "no tab " << tab << describe(admin.screen());
      ASSERT_TRUE(AccessibleTree::pressKey(kRight));
      ASSERT_TRUE(admin.waitFor([&](const AccessibleTree& t) {
        const std::string now = selectedTab(t);
        return !now.empty() && now != selected;
      })) << "Right did not move the selection from "
          << selected << describe(admin.screen());
    }
    ASSERT_TRUE(admin.waitFor(shows(until), kScrolled)) << describe(admin.screen(kScrolled));
  };
  const std::string lift = std::string("Lift ") + kDemoName;
  ASSERT_NO_FATAL_FAILURE(toTab("Restricted", lift));
  expectEveryControlNamed(admin, "restrictions");
  ASSERT_TRUE(pressNamed(admin, "push button", lift, kScrolled))
      << describe(admin.screen(kScrolled));
  ASSERT_TRUE(admin.waitForNotification("Restriction lifted")) << admin.notificationsHeard();
  ASSERT_NO_FATAL_FAILURE(toTab("Removed", "Restore"));
  expectEveryControlNamed(admin, "removed");
  {
    const AccessibleTree tree = admin.screen(kScrolled);
    const Node* restore = findAfter(tree, kSeededPost, "push button", "Restore");
    ASSERT_NE(restore, nullptr) << describe(tree);
    ASSERT_TRUE(AccessibleTree::press(*restore));
  }
  ASSERT_TRUE(admin.waitForNotification("Post restored")) << admin.notificationsHeard();
}

}  // namespace
}  // namespace ov
