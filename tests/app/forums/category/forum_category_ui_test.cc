// The category screen under Xvfb: a vote and a post opened by keyboard, the tag
// row with its "More" chip and sheet, a tag handed back by the post screen, a
// screen reader's names, the dark theme.
#include "app/forums/category/forum_category_screen.h"
#include "platform/async/fake_clock.h"
#include "tests/app/forums/widgets/forum_test_records.h"
#include "tests/app/forums/widgets/forum_ui_fixture.h"

namespace ov {
namespace {

using testing::post;

// Builds the real screen over fake services. Each answer comes from the fixture, and what the
// screen asks for or opens is recorded there for the tests to compare.
class ForumCategoryUiTest : public testing::ForumUiTest {
 protected:
  std::vector<std::optional<std::set<std::string>>> requests_;
  std::vector<std::pair<std::string, ForumVoteVoteType>> votes_;
  // Plays the store of the user's own votes: the vote fake writes it and the lookup given to the
  // screen reads it. That is how a row made again after a vote knows to say "Upvoted".
  std::map<std::string, ForumVoteVoteType> local_;
  std::vector<std::string> openedPosts_;
  // This is 2027-01-15 08:00 UTC, two hours after the creation time of the posts, which gives the
  // "2h" in the row names. Changing one of the two times changes the names the tests look for.
  async::FakeClock clock_{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};

  std::vector<ForumPost> page() {
    std::vector<ForumPost> posts;
    // Twelve tags: t1 most frequent ... t12 least.
    for (int i = 1; i <= 12; ++i) {
      std::vector<std::string> tags;
      // Post i carries t1 up to t(13-i): p1 has all twelve, p12 only t1. So t1 occurs twelve times
      // and t12 once.
      for (int t = 1; t <= 13 - i; ++t)
        tags.push_back("t" + std::to_string(t));
      // Turns each list so that the order first met is not the order by frequency: p1 starts with
      // t2, and only counting can put t1 in front. The remainder keeps the offset inside the list;
      // p7 has six tags and is turned by 1, where 7 would run past the end.
      std::rotate(tags.begin(), tags.begin() + (i % static_cast<int>(tags.size())), tags.end());
      posts.push_back(post("p" + std::to_string(i), tags,
                           {{"createdAt", "2027-01-15T06:00:00.000Z"}, {"isPinned", i == 1}}));
    }
    return posts;
  }

  ForumCategoryScreen& make() {
    ForumCategoryModel::Dependencies deps;
    deps.fetchPostsWithTags = [this](std::string, std::optional<std::set<std::string>> tags,
                                     std::string,
                                     std::optional<std::string>) -> async::Task<PostsResult> {
      requests_.push_back(tags);
      // The same page comes back whatever the filter, so the rows stay findable after a tag is
      // chosen. Without a token there is no further page.
      co_return PostsResult{page(), std::nullopt};
    };
    deps.toggleVote = [this](ForumVoteTargetType, std::string id, ForumVoteVoteType vote,
                             std::int64_t, std::int64_t) -> async::Task<VoteResult> {
      votes_.emplace_back(id, vote);
      // Stored before the answer goes back, so that the lookup already finds the vote when the
      // screen reacts to it.
      local_[id] = vote;
      co_return VoteResult{true, 1, 0, 1, std::nullopt};
    };
    deps.clock = &clock_;
    ForumCategoryRoutes routes;
    routes.postScreen = [this](const ForumPost& p) {
      openedPosts_.push_back(p.id());
      return testing::stubPage("post-page");
    };
    routes.profileScreen = [](bool, const std::string&, const std::string&) {
      return testing::stubPage("profile-page");
    };
    // A managed widget belongs to the container it is put into, so the caller has to place it in a
    // window, as the tests do with open().
    return *Gtk::make_managed<ForumCategoryScreen>(
        testing::category("c1", "x"), std::move(deps),
        [this](const std::string& id) -> std::optional<ForumVoteVoteType> {
          auto it = local_.find(id);
          return it == local_.end() ? std::nullopt : std::optional(it->second);
        },
        [](const ForumPost&) { return std::string("writer"); }, std::move(routes));
  }

  // The spoken name of a whole row, for example "Title of p1, pinned, by writer, 2h, 0 comments, 0
  // views". Only the first post is pinned.
  std::string rowName(int i) {
    return "Title of p" + std::to_string(i) + std::string(i == 1 ? ", pinned" : "") +
           ", by writer, 2h, 0 comments, 0 views";
  }
};

TEST_F(ForumCategoryUiTest, RowsVoteAndOpenByKeyboard) {
  open(make());
  waitForNamed(rowName(1));
  EXPECT_TRUE(named(rowName(12)));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forum_category.png");

  activateByKeyboard(*named("Upvote"));
  waitForNamed("Upvoted, tap to withdraw");
  // Several rows have an Upvote button; the recorded id shows that the first one was pressed.
  EXPECT_EQ(votes_.front(), std::make_pair(std::string("p1"), ForumVoteVoteType::UPVOTE));
  // The row was made again with the focus where it was.
  EXPECT_EQ(ui::accessibleName(*dynamic_cast<Gtk::Window*>(shell_->get_toplevel())->get_focus()),
            "Upvoted, tap to withdraw");

  activateByKeyboard(*named(rowName(2)));
  ui_.pumpUntil([&] { return ui_.findByName("post-page") != nullptr; });
  EXPECT_EQ(openedPosts_, std::vector<std::string>{"p2"});
  // Counted before the pop, because the return itself sets off the reload that is waited for.
  const std::size_t before = requests_.size();
  navigator().pop(std::string("t3"));
  ui_.pumpUntil([&] { return requests_.size() > before; });
  EXPECT_EQ(requests_.back(), (std::set<std::string>{"t3"}));
  waitForText("Filtering by 1 tag");

  useDarkTheme(true);
  open(make());
  waitForNamed(rowName(1));
  screenshot("forum_category_dark.png");
}

TEST_F(ForumCategoryUiTest, TwelveTagsShowEightChipsAndAMoreChipWithTheWholeList) {
  open(make());
  waitForNamed(rowName(1));
  for (int t = 1; t <= 8; ++t)
    EXPECT_TRUE(ui_.findByText("t" + std::to_string(t))) << t;
  // Twelve tags less the eight shown leave four. The spoken name adds the purpose, which the bare
  // "More (4)" does not tell.
  Gtk::Widget* more = named("More (4), all tags");
  ASSERT_TRUE(more);
  activateByKeyboard(*more);
  ui_.pumpUntil([&] { return ui_.findByName("all-tags-sheet") != nullptr; });
  EXPECT_TRUE(ui_.findByText("All Tags (12)"));
  EXPECT_TRUE(ui_.findByText("t12 (1)"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  activateByKeyboard(*named("Tag t12 (1)"));
  // Before the choice the last request has no tag set at all; an empty optional simply compares
  // unequal, so the wait goes on.
  ui_.pumpUntil([&] { return requests_.back() == std::set<std::string>{"t12"}; });
  waitForNamed("Tag t12 (1), selected");
}

TEST_F(ForumCategoryUiTest, LayoutOfTheCategory) {
  open(make());
  // Waits for the last row, so that the audit measures the full list and not a half-built screen.
  waitForNamed(rowName(12));
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
