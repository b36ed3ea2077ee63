/*
 * Runs the category model against fake services and checks the state it shows and the requests it
 * sends. The fetch fake records tags, sort and token and answers from a table of pages keyed by
 * token; the vote fake records its call and returns a preset answer. Tests change these answers
 * between steps, since the fakes read them at call time. Tasks handed back by the model are run to
 * their end, while calls that start work by themselves need the loop to turn before the result is
 * checked.
 */
#include "app/forums/category/forum_category_model.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using testing::post;

struct PageRequest {
  std::optional<std::set<std::string>> tags;
  std::string sort;
  std::optional<std::string> token;
};

// The fakes capture the fixture, and the model holds a pointer to the clock. The model is declared
// last and so destroyed first, while everything it refers to still exists.
class ForumCategoryModelTest : public ::testing::Test {
 protected:
  std::vector<PageRequest> requests_;
  std::map<std::string, PostsResult> pages_;  // by token ("" for the first page)
  std::optional<std::string> failure_;
  // The figures differ from those of p1 (2 up, 1 down), so a row showing 5 and 4 must have taken
  // them from the answer and not worked them out itself.
  VoteResult voteAnswer_{true, 5, 1, 4, std::nullopt};
  std::vector<std::tuple<std::string, ForumVoteVoteType, std::int64_t, std::int64_t>> votes_;
  std::vector<std::string> notices_;
  async::FakeClock clock_;
  std::unique_ptr<ForumCategoryModel> model_;

  void SetUp() override {
    // Gives dna twice and sleep once, so the tag order is known; the token "t1" leads to the
    // second page, which has none and ends the list.
    pages_[""] = PostsResult{
        {post("p1", {"dna", "sleep"}, {{"upvotes", 2}, {"downvotes", 1}}), post("p2", {"dna"})},
        "t1"};
    pages_["t1"] = PostsResult{{post("p3")}, std::nullopt};
    ForumCategoryModel::Dependencies deps;
    // The arguments are taken by value, because a coroutine keeps copies of such parameters for
    // its whole life, while references could dangle once it is suspended.
    deps.fetchPostsWithTags = [this](std::string categoryId,
                                     std::optional<std::set<std::string>> tags, std::string sort,
                                     std::optional<std::string> token) -> async::Task<PostsResult> {
      EXPECT_EQ(categoryId, "c1");
      requests_.push_back({tags, sort, token});
      // Comes after the request is recorded, so a failing fetch still counts as sent. The
      // exception reaches whoever awaits the task.
      if (failure_)
        throw std::runtime_error(*failure_);
      // A missing token means the first page, stored under "". A token without an entry yields an
      // empty page instead of an error.
      co_return pages_[token.value_or("")];
    };
    deps.toggleVote = [this](ForumVoteTargetType type, std::string id, ForumVoteVoteType vote,
                             std::int64_t up, std::int64_t down) -> async::Task<VoteResult> {
      EXPECT_EQ(type, ForumVoteTargetType::POST);
      votes_.emplace_back(id, vote, up, down);
      co_return voteAnswer_;
    };
    deps.clock = &clock_;
    model_ = std::make_unique<ForumCategoryModel>(testing::category("c1", "x"), std::move(deps));
    model_->signalNotice().connect([this](const std::string& t) { notices_.push_back(t); });
  }

  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const ForumPost& p : model_->state().posts)
      ids.push_back(p.id());
    return ids;
  }
};

TEST_F(ForumCategoryModelTest, TheFirstPageCountsTagsAndFurtherPagesAppendUntilNoToken) {
  runUntilComplete(model_->fetchPosts());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(model_->state().tags.topTags, (std::vector<std::string>{"dna", "sleep"}));
  EXPECT_EQ(model_->state().nextToken, "t1");
  EXPECT_FALSE(requests_[0].tags);
  EXPECT_EQ(requests_[0].sort, "new");

  model_->scrolledNearEnd();
  // The wait needs isLoadingMore to be up already when scrolledNearEnd returns; if it rose later,
  // the wait could end before p3 has arrived.
  async::runLoopUntil([&] { return !model_->state().isLoadingMore; });
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_EQ(requests_.back().token, "t1");
  EXPECT_FALSE(model_->state().nextToken);
  const std::size_t sent = requests_.size();
  model_->scrolledNearEnd();
  // Gives a wrongly started request time to show up; without turning the loop, the unchanged count
  // would prove little.
  async::runLoopFor(10ms);
  EXPECT_EQ(requests_.size(), sent);  // no token: nothing more
}

TEST_F(ForumCategoryModelTest, AFilteredPageKeepsTheUnfilteredTagCounts) {
  runUntilComplete(model_->fetchPosts());
  // The filtered answer carries only the tag "other". Were it counted, dna and sleep would vanish
  // from the tag row, and with them the choice of another filter.
  pages_[""] = PostsResult{{post("p9", {"other"})}, std::nullopt};
  model_->toggleTag("sleep");
  async::runLoopFor(10ms);
  EXPECT_EQ(requests_.back().tags, (std::set<std::string>{"sleep"}));
  EXPECT_EQ(model_->state().tags.topTags, (std::vector<std::string>{"dna", "sleep"}));
  EXPECT_EQ(model_->state().tags.counts.at("dna"), 2);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"p9"});
  // A new sort keeps the chosen tags; choosing the current sort does nothing.
  model_->chooseSort("top");
  async::runLoopFor(10ms);
  EXPECT_EQ(requests_.back().sort, "top");
  EXPECT_EQ(requests_.back().tags, (std::set<std::string>{"sleep"}));
  const std::size_t sent = requests_.size();
  model_->chooseSort("top");
  EXPECT_EQ(requests_.size(), sent);
}

TEST_F(ForumCategoryModelTest, ReturningWithATagFiltersByIt) {
  runUntilComplete(model_->fetchPosts());
  model_->returnedFromPost(std::string("dna"));
  async::runLoopFor(10ms);
  EXPECT_EQ(requests_.back().tags, (std::set<std::string>{"dna"}));
  // A plain toggle would take dna out again here, so a returned tag has to be added, not toggled.
  model_->returnedFromPost(std::string("dna"));  // already chosen: stays chosen
  async::runLoopFor(10ms);
  EXPECT_EQ(requests_.back().tags, (std::set<std::string>{"dna"}));
  model_->returnedFromPost(std::nullopt);
  async::runLoopFor(10ms);
  // One first load and three returns make four, including the return with a tag already chosen and
  // the one with no tag.
  EXPECT_EQ(requests_.size(), 4u);  // every return reloads
}

TEST_F(ForumCategoryModelTest, AVoteUpdatesOnlyItsRowAndAFailedOneNothing) {
  runUntilComplete(model_->fetchPosts());
  runUntilComplete(model_->handleVote("p1", ForumVoteVoteType::UPVOTE));
  ASSERT_EQ(votes_.size(), 1u);
  // The counts sent are those the row showed before the vote.
  EXPECT_EQ(votes_[0], std::make_tuple(std::string("p1"), ForumVoteVoteType::UPVOTE,
                                       std::int64_t{2}, std::int64_t{1}));
  EXPECT_EQ(model_->state().posts[0].score(), 4);
  EXPECT_EQ(model_->state().posts[0].upvotes(), 5);
  // p2 has no score in its record and must keep none: a vote on p1 leaves the other row alone.
  EXPECT_EQ(model_->state().posts[1].score(), std::nullopt);
  voteAnswer_ = VoteResult::failure("nope");
  runUntilComplete(model_->handleVote("p2", ForumVoteVoteType::DOWNVOTE));
  EXPECT_EQ(std::get<2>(votes_[1]), 0);  // absent counts as 0
  EXPECT_EQ(model_->state().posts[1].score(), std::nullopt);
  EXPECT_TRUE(notices_.empty());  // a failed vote is silent here
}

TEST_F(ForumCategoryModelTest, AnExceptionOnTheFirstPageIsShown) {
  failure_ = "network down";
  runUntilComplete(model_->fetchPosts());
  EXPECT_FALSE(model_->state().isLoading);
  EXPECT_TRUE(model_->state().posts.empty());
  // The text of the exception is put behind a fixed prefix. The request fails before any page
  // arrives, so the list stays empty and the loading flag has to fall all the same.
  EXPECT_EQ(notices_, std::vector<std::string>{"Failed to load posts: Exception: network down"});
}

}  // namespace
}  // namespace ov
