// The forums home screen under Xvfb: categories opened by keyboard, the privacy notice, the terms
// gate and the locked name, what a screen reader reads, and the dark theme.
#include "app/forums/home/forums_home_screen.h"
#include "platform/async/fake_clock.h"
#include "tests/app/forums/widgets/forum_test_records.h"
#include "tests/app/forums/widgets/forum_ui_fixture.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Puts the real forums home screen into the shared forum fixture, with fakes for its data and stub
// pages for the screens it leads to. Several tests open more than one screen, and what carries
// over between them is held in these members, not in the screens.
class ForumsHomeUiTest : public testing::ForumUiTest {
 protected:
  std::optional<bool> accepted_ = true;
  bool locked_ = false;
  // Shared by the read and the store below, so a dismissal outlives the screen on which it was
  // made.
  std::optional<bool> dismissed_;
  std::vector<std::string> openedCategories_;
  std::vector<ForumTermsArguments> terms_;
  async::FakeClock clock_{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};

  ForumsHomeScreen& make(bool withTerms = true) {
    ForumsHomeModel::Dependencies deps;
    // The counts 1 and 12 make the cards show both the singular and the plural form.
    deps.fetchCategories = [](bool) -> async::Task<std::vector<ForumCategory>> {
      co_return std::vector<ForumCategory>{
          testing::category("c1", "brain-mental-health", {{"postCount", 1}}),
          testing::category("c2", "gardening", {{"postCount", 12}})};
    };
    deps.hasAcceptedPolicy = [this]() -> async::Task<std::optional<bool>> { co_return accepted_; };
    deps.displayName = [] { return std::optional<std::string>("Jane D"); };
    // Fixed to true, so the terms screen opened from here never asks for the age.
    deps.isMember = [] { return true; };
    deps.nameLocked = [this] { return locked_; };
    deps.readBannerDismissed = [this]() -> async::Task<std::optional<bool>> {
      co_return dismissed_;
    };
    deps.storeBannerDismissed = [this]() -> async::Task<void> {
      dismissed_ = true;
      co_return;
    };
    deps.supportAddress = "help@orvanta.test";
    deps.clock = &clock_;
    ForumsHomeRoutes routes;
    routes.categoryScreen = [this](const ForumCategory& c) {
      openedCategories_.push_back(c.id());
      return testing::stubPage("category-page");
    };
    // Left unset when withTerms is false, which stands for a forum without a terms screen to go
    // to.
    if (withTerms)
      routes.termsScreen = [this](const ForumTermsArguments& a) {
        terms_.push_back(a);
        return testing::stubPage("terms-page");
      };
    return *Gtk::make_managed<ForumsHomeScreen>(std::move(deps), std::move(routes));
  }
};

TEST_F(ForumsHomeUiTest, ACategoryOpensByKeyboardAndTheNoticeCanBeDismissed) {
  open(make());
  // The whole card is read out as one name: the category, the built-in description for its slug,
  // the number of posts and the last post, of which there is none.
  const std::string card =
      "Category c1, Mental wellness, nootropics, cognitive optimization, 1 post, No posts yet";
  waitForNamed(card);
  EXPECT_TRUE(ui_.findByText("1 post"));
  EXPECT_TRUE(ui_.findByText("Public Discussion Area"));
  EXPECT_TRUE(named("Forum name Jane D"));
  EXPECT_TRUE(named("Category c2, Discussion forum, 12 posts, No posts yet"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forums_home.png");

  activateByKeyboard(*named(card));
  ui_.pumpUntil([&] { return ui_.findByName("category-page") != nullptr; });
  EXPECT_EQ(openedCategories_, std::vector<std::string>{"c1"});
  // Goes back to the same forums screen, whose notice is still there for the next step.
  navigator().pop();
  ui_.settle();

  activateByKeyboard(*named("Dismiss notice"));
  ui_.pumpUntil([&] { return ui_.findByText("Public Discussion Area") == nullptr; });
  EXPECT_EQ(dismissed_, true);

  useDarkTheme(true);
  // This is a new screen with a new model, so the notice can stay away only because the stored
  // answer was read.
  open(make());
  waitForNamed(card);
  EXPECT_FALSE(ui_.findByText("Public Discussion Area"));  // stays dismissed
  screenshot("forums_home_dark.png");
}

TEST_F(ForumsHomeUiTest, TermsNotAcceptedGiveWayToTheTermsScreen) {
  accepted_ = false;
  open(make());
  ui_.pumpUntil([&] { return ui_.findByName("terms-page") != nullptr; });
  // Exactly one request also shows that the terms were not opened twice, and it guards the access
  // to the first entry below.
  ASSERT_EQ(terms_.size(), 1u);
  EXPECT_FALSE(terms_[0].askAge);
  EXPECT_EQ(terms_[0].initialName, "Jane D");
  // The forums screen is gone: back from the terms leaves the forums.
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_FALSE(ui_.findByName("forums-home-screen"));
}

// Three screens are opened in turn: one with a locked name, one whose membership cannot be read,
// and one without a way to rename.
TEST_F(ForumsHomeUiTest, ALockedNameIsExplainedAndAnUnreachableForumOffersRetry) {
  locked_ = true;
  open(make());
  waitForNamed("Forum name Jane D");
  activateByKeyboard(*named("Forum name Jane D"));
  ui_.pumpUntil([&] { return ui_.findByName("forum-name-locked") != nullptr; });
  // The sentence is only part of a longer text, so it is searched for within each text on the
  // screen instead of being matched as a whole.
  bool explained = false;
  for (const std::string& text : ui_.texts())
    explained |=
        text.find("If you need it changed, write to help@orvanta.test.") != std::string::npos;
  EXPECT_TRUE(explained);
  // Pressing a locked name must explain the lock and must not open the terms screen for a rename.
  EXPECT_TRUE(terms_.empty());
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  // Asking for the button role keeps a plain label with the same text from being found.
  Gtk::Widget* ok = ui_.findByText("OK", test::Role::button);
  ASSERT_TRUE(ok);
  activateByKeyboard(*ok);
  ui_.pumpUntil([&] { return ui_.findByName("forum-name-locked") == nullptr; });

  accepted_ = std::nullopt;
  open(make(false));
  waitForText("Could not reach the forum. Check your connection and try again.");
  // Changed before Retry is pressed, because the fake gives the answer that holds when it is
  // called.
  accepted_ = true;
  Gtk::Widget* retry = ui_.findByText("Retry", test::Role::button);
  ASSERT_TRUE(retry);
  activateByKeyboard(*retry);
  waitForNamed("Category c2, Discussion forum, 12 posts, No posts yet");
  // Without the terms screen a name that is not locked cannot be changed: no button.
  locked_ = false;
  open(make(false));
  waitForNamed("Category c2, Discussion forum, 12 posts, No posts yet");
  // Checked only after a card has appeared, since a missing button on a screen that is still
  // loading would prove nothing.
  EXPECT_FALSE(named("Forum name Jane D"));
}

TEST_F(ForumsHomeUiTest, LayoutOfTheForumsHome) {
  open(make());
  // Waits for the loaded list, so that the audit covers the cards and not the screen before they
  // arrive.
  waitForNamed(
      "Category c1, Mental wellness, nootropics, cognitive optimization, 1 post, No posts yet");
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
