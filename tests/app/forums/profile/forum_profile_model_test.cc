/*
 * Runs the profile model against stub dependencies and checks the state it exposes and the signals
 * it emits. Each test calls make() once, which builds the stubs over the fixture's fields, then
 * steers the model by changing those fields. Loads are run to completion as a task, while
 * openPost() returns at once and its outcome is awaited by pumping the loop until the state or a
 * recorded notice changes.
 */
#include "app/forums/profile/forum_profile_model.h"

#include <gtest/gtest.h>

#include "platform/async/completer.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;

class ForumProfileModelTest : public ::testing::Test {
 protected:
  std::optional<ForumProfile> profile_ =
      ForumProfile::fromJson({{"displayName", "Jane"}, {"postCount", 1}});
  std::optional<std::string> lastError_;
  std::vector<std::pair<ForumTargetType, std::string>> asked_;
  std::map<std::string, std::optional<ForumPost>> posts_{{"p1", testing::post("p1")},
                                                         {"gone", std::nullopt}};
  // When set, a post read parks on this completer until the test completes it, which keeps the
  // model in its opening state for as long as a test needs.
  std::optional<async::Completer<bool>> holdPost_;
  std::vector<std::string> postReads_;
  std::vector<std::string> notices_;
  std::vector<std::string> opened_;
  // Declared before model_, so it is destroyed after it; the model is given a raw pointer to this
  // clock.
  async::FakeClock clock_;
  std::unique_ptr<ForumProfileModel> model_;

  // The stubs capture this and read the fields when called, not when built, so a test may change
  // profile_, lastError_ or holdPost_ after make() and the next call sees it.
  void make(bool isPost) {
    ForumProfileModel::Dependencies d;
    d.fetchProfile = [this](ForumTargetType type,
                            std::string id) -> async::Task<std::optional<ForumProfile>> {
      asked_.emplace_back(type, id);
      co_return profile_;
    };
    d.fetchCategories = []() -> async::Task<std::vector<ForumCategory>> {
      co_return std::vector<ForumCategory>{testing::category("c1", "x")};
    };
    d.getPost = [this](std::string id) -> async::Task<std::optional<ForumPost>> {
      // Recorded before the wait, so a read that is still held already counts and a second one
      // could not go unnoticed.
      postReads_.push_back(id);
      if (holdPost_) {
        auto waiting = holdPost_->wait();
        co_await waiting;
      }
      // An id that is not in the map gets an empty entry from operator[], so it reads as a gone
      // post, just like "gone".
      co_return posts_[id];
    };
    d.lastError = [this] { return lastError_; };
    d.clock = &clock_;
    model_ = std::make_unique<ForumProfileModel>(isPost, "t1", "Shown Name", std::move(d));
    model_->signalNotice().connect([this](const std::string& t) { notices_.push_back(t); });
    model_->signalOpenPost().connect([this](const ForumPost& p) { opened_.push_back(p.id()); });
  }
};

TEST_F(ForumProfileModelTest, AProfileAndTheCategoryNamesArriveTogether) {
  make(false);
  EXPECT_EQ(model_->title(), "Shown Name");
  runUntilComplete(model_->loadTask());
  // make(false) has to ask for a comment's profile; the next test checks that make(true) asks for
  // a post's.
  EXPECT_EQ(asked_[0], std::make_pair(ForumTargetType::comment, std::string("t1")));
  EXPECT_FALSE(model_->state().isLoading);
  ASSERT_TRUE(model_->state().profile);
  EXPECT_EQ(model_->title(), "Jane");
  EXPECT_EQ(model_->state().categoryNames.at("c1"), "Category c1");
  EXPECT_FALSE(model_->state().error);
}

TEST_F(ForumProfileModelTest, NoProfileShowsTheServiceReasonOrAFallback) {
  make(true);
  profile_.reset();
  runUntilComplete(model_->loadTask());
  // lastError_ is still empty here, so the model falls back to its own text; the second load below
  // must replace it with the service's reason.
  EXPECT_EQ(model_->state().error, "Could not load this profile");
  EXPECT_EQ(model_->title(), "Shown Name");
  lastError_ = "No such post";
  runUntilComplete(model_->loadTask());
  EXPECT_EQ(model_->state().error, "No such post");
  EXPECT_EQ(asked_[0].first, ForumTargetType::post);
}

TEST_F(ForumProfileModelTest, OpeningAPostIgnoresASecondTapAndReportsAGonePost) {
  make(true);
  // Set before openPost(), otherwise the read of p1 could finish without waiting and the second
  // tap would no longer overlap it.
  holdPost_ = async::Completer<bool>();
  model_->openPost("p1");
  model_->openPost("gone");  // ignored while p1 is being read
  EXPECT_EQ(model_->state().openingPostId, "p1");
  holdPost_->complete(true);
  // openingPostId clears when the opening is over, so the checks below see the final lists.
  async::runLoopUntil([&] { return !model_->state().openingPostId; });
  EXPECT_EQ(postReads_, std::vector<std::string>{"p1"});
  EXPECT_EQ(opened_, std::vector<std::string>{"p1"});
  // Without a completer the next read goes straight to posts_, where "gone" holds nullopt and
  // leads to the notice instead of a page.
  holdPost_.reset();
  model_->openPost("gone");
  async::runLoopUntil([&] { return !notices_.empty(); });
  EXPECT_EQ(notices_, std::vector<std::string>{"That post is no longer available"});
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
}  // namespace ov
