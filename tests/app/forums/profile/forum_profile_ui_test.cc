// The forum profile screen under Xvfb: the header and recent posts, a post
// opened by keyboard, the error view with "Try again", a screen reader's names
// and the dark theme.
#include "app/forums/profile/forum_profile_screen.h"
#include "platform/async/fake_clock.h"
#include "tests/app/forums/widgets/forum_test_records.h"
#include "tests/app/forums/widgets/forum_ui_fixture.h"

namespace ov {
namespace {

class ForumProfileUiTest : public testing::ForumUiTest {
 protected:
  // The counts are picked to show both label forms: one post gives "Post" and two comments give
  // "Comments". There is no last-active time, which gives the dash. Noon UTC falls on 5 March from
  // UTC-12 to just under UTC+12.
  std::optional<ForumProfile> profile_ =
      ForumProfile::fromJson({{"displayName", "jane"},
                              {"joinedAt", "2026-03-05T12:00:00.000Z"},
                              {"postCount", 1},
                              {"commentCount", 2},
                              {"upvotesReceived", 1},
                              {"recentPosts",
                               {{{"id", "p1"},
                                 {"title", "Magnesium and sleep"},
                                 {"categoryId", "c1"},
                                 {"createdAt", "2026-01-15T08:00:00.000Z"},
                                 {"score", 4},
                                 {"commentCount", 2}}}}});
  std::vector<std::string> opened_;
  // Exactly 365 days after the recent post's createdAt, which is what makes its card read "1y
  // ago".
  async::FakeClock clock_{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};

  // Builds a new screen on each call. It is a managed widget, so the container it is placed in
  // owns it, and the tests hand it straight to open(). The stubs read profile_ at fetch time, so a
  // test can swap the profile between the first load and a retry.
  ForumProfileScreen& make() {
    ForumProfileModel::Dependencies d;
    d.fetchProfile = [this](ForumTargetType,
                            std::string) -> async::Task<std::optional<ForumProfile>> {
      co_return profile_;
    };
    d.fetchCategories = []() -> async::Task<std::vector<ForumCategory>> {
      co_return std::vector<ForumCategory>{testing::category("c1", "x", {{"name", "Supplements"}})};
    };
    d.getPost = [](std::string id) -> async::Task<std::optional<ForumPost>> {
      co_return testing::post(id);
    };
    d.lastError = [] { return std::optional<std::string>("That content is gone"); };
    d.clock = &clock_;
    return *Gtk::make_managed<ForumProfileScreen>(true, "p9", "Jane Shown", std::move(d),
                                                  [this](const ForumPost& post) {
                                                    opened_.push_back(post.id());
                                                    return testing::stubPage("post-page");
                                                  });
  }
};

TEST_F(ForumProfileUiTest, TheProfileShowsItsNumbersAndOpensARecentPostByKeyboard) {
  open(make());
  // The card's accessible name joins the title, the line with category and age, the score and the
  // comment count. "Supplements" comes from the category fetch, so waiting for this name also
  // waits for the categories.
  const std::string card = "Magnesium and sleep, Supplements • 1y ago, score 4, 2 comments";
  waitForNamed(card);
  EXPECT_TRUE(ui_.findByText("Member since Mar 5, 2026"));
  EXPECT_TRUE(ui_.findByText("Last active —"));
  EXPECT_TRUE(ui_.findByText("Post"));
  EXPECT_TRUE(ui_.findByText("Comments"));
  EXPECT_TRUE(ui_.findByText("Upvotes received"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forum_profile.png");
  activateByKeyboard(*named(card));
  // Opening reads the post asynchronously first, so the loop has to run until the page appears
  // before opened_ is checked.
  ui_.pumpUntil([&] { return ui_.findByName("post-page") != nullptr; });
  EXPECT_EQ(opened_, std::vector<std::string>{"p1"});

  // The theme is switched before a second screen is built, and the same card is awaited so that
  // the picture shows loaded content.
  useDarkTheme(true);
  open(make());
  waitForNamed(card);
  screenshot("forum_profile_dark.png");
}

TEST_F(ForumProfileUiTest, NoProfileOffersTryAgain) {
  profile_.reset();
  open(make());
  waitForText("That content is gone");
  // With no profile loaded, the heading keeps the name that was passed to the constructor.
  EXPECT_TRUE(ui_.findByText("Jane Shown"));
  Gtk::Widget* retry = ui_.findByText("Try again", test::Role::button);
  ASSERT_TRUE(retry);
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  // Set before the button is pressed, so the retry's fetch finds a profile. It has no recentPosts,
  // hence the empty-list text.
  profile_ = ForumProfile::fromJson({{"displayName", "jane"}});
  activateByKeyboard(*retry);
  waitForText("No posts yet.");
}

TEST_F(ForumProfileUiTest, LayoutOfTheForumProfile) {
  open(make());
  // The audit has to measure the loaded profile, not the loading state.
  waitForNamed("Magnesium and sleep, Supplements • 1y ago, score 4, 2 comments");
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
