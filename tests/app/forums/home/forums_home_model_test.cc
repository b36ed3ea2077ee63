/*
 * Checks the forums home model without a screen. The model first asks whether the forum terms are
 * accepted; depending on the answer it loads the categories, asks for the terms screen through a
 * signal, or shows an error. The fakes read the fixture's members at each call, so a test changes
 * a member and runs the check again to see the next state. Notices and terms requests are
 * collected from the signals.
 */
#include "app/forums/home/forums_home_model.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;

class ForumsHomeModelTest : public ::testing::Test {
 protected:
  // True means accepted, false not accepted, and no value that the answer could not be read.
  std::optional<bool> accepted_ = true;
  bool membershipThrows_ = false;
  std::optional<std::string> name_ = "Jane D";
  bool member_ = true;
  bool locked_ = false;
  std::vector<ForumCategory> categories_{testing::category("c1", "brain-mental-health")};
  std::optional<std::string> categoryFailure_;
  std::vector<bool> categoryReads_;  // forceRefresh of each read
  // No value stands for a member who has never dismissed the notice, which therefore shows.
  std::optional<bool> bannerDismissed_;
  int bannerStores_ = 0;
  std::vector<ForumTermsArguments> terms_;
  std::vector<std::string> notices_;
  async::FakeClock clock_;
  std::unique_ptr<ForumsHomeModel> model_;

  void SetUp() override {
    ForumsHomeModel::Dependencies deps;
    deps.fetchCategories = [this](bool force) -> async::Task<std::vector<ForumCategory>> {
      // Noted before the failure is thrown, so reads that fail are counted as well.
      categoryReads_.push_back(force);
      if (categoryFailure_)
        throw std::runtime_error(*categoryFailure_);
      co_return categories_;
    };
    deps.hasAcceptedPolicy = [this]() -> async::Task<std::optional<bool>> {
      if (membershipThrows_)
        throw std::runtime_error("offline");
      co_return accepted_;
    };
    deps.displayName = [this] { return name_; };
    deps.isMember = [this] { return member_; };
    deps.nameLocked = [this] { return locked_; };
    deps.readBannerDismissed = [this]() -> async::Task<std::optional<bool>> {
      co_return bannerDismissed_;
    };
    deps.storeBannerDismissed = [this]() -> async::Task<void> {
      ++bannerStores_;
      // Storing also changes what the next read returns, as lasting storage would.
      bannerDismissed_ = true;
      co_return;
    };
    deps.supportAddress = "help@orvanta.test";
    deps.clock = &clock_;
    model_ = std::make_unique<ForumsHomeModel>(std::move(deps));
    // Connected before any check runs, so that no request for the terms is missed.
    model_->signalTermsRequired().connect(
        [this](const ForumTermsArguments& a) { terms_.push_back(a); });
    model_->signalNotice().connect([this](const std::string& t) { notices_.push_back(t); });
  }

  // Runs the check to its end and then the loop for another 10 ms, so that work still queued at
  // that point can reach the state before a test looks at it.
  void check() {
    runUntilComplete(model_->checkForumPolicyAcceptance());
    async::runLoopFor(10ms);
  }
};

TEST_F(ForumsHomeModelTest, AnAcceptedMemberSeesTheCategoriesTheNameAndTheNotice) {
  check();
  const ForumsHomeState& state = model_->state();
  EXPECT_TRUE(state.policyChecked);
  EXPECT_FALSE(state.isLoading);
  EXPECT_FALSE(state.errorText);
  ASSERT_EQ(state.categories.size(), 1u);
  EXPECT_EQ(state.forumName, "Jane D");
  EXPECT_TRUE(state.showBanner);
  // One read started with the check and handed to the list.
  EXPECT_EQ(categoryReads_, std::vector<bool>{false});
  EXPECT_TRUE(terms_.empty());
}

TEST_F(ForumsHomeModelTest, TermsNotAcceptedOpenTheTermsWithTheAgeQuestionOnlyForNewUsers) {
  struct Case {
    bool member;
    std::optional<std::string> name;
    bool askAge;
  };
  // Both rounds use the same model, so terms_ is emptied each time and one entry means one request
  // per check. The age question is asked of the person who is not a member yet, and a known name
  // is passed along.
  for (const Case& c : {Case{false, std::nullopt, true}, Case{true, "Old Name", false}}) {
    terms_.clear();
    accepted_ = false;
    member_ = c.member;
    name_ = c.name;
    check();
    ASSERT_EQ(terms_.size(), 1u);
    EXPECT_EQ(terms_[0].askAge, c.askAge);
    EXPECT_EQ(terms_[0].initialName, c.name);
    EXPECT_FALSE(terms_[0].renameOnly);
  }
}

TEST_F(ForumsHomeModelTest, AnUnreadableMembershipShowsTheErrorAndRetryChecksAgain) {
  // A missing answer and a thrown error are two ways to fail, and both must give the same message
  // without leaving the loading state on.
  for (bool throws : {false, true}) {
    accepted_ = std::nullopt;
    membershipThrows_ = throws;
    check();
    EXPECT_TRUE(model_->state().policyChecked);
    EXPECT_FALSE(model_->state().isLoading);
    EXPECT_EQ(model_->state().errorText,
              "Could not reach the forum. Check your connection and try again.");
  }
  accepted_ = true;
  membershipThrows_ = false;
  model_->retry();
  // The end of the retry is seen from the loading flag, so the loop runs until that is off before
  // the error and the list are examined.
  async::runLoopUntil([&] { return !model_->state().isLoading; });
  EXPECT_FALSE(model_->state().errorText);
  EXPECT_EQ(model_->state().categories.size(), 1u);
}

TEST_F(ForumsHomeModelTest, AFailedCategoryLoadSaysWhy) {
  categoryFailure_ = "boom";
  check();
  // The text of the thrown error is kept, with "Exception: " put before it.
  EXPECT_EQ(model_->state().errorText, "Failed to load forums: Exception: boom");
  EXPECT_FALSE(model_->state().isLoading);
}

TEST_F(ForumsHomeModelTest, ADismissedNoticeStaysAwayAndDismissingStoresIt) {
  bannerDismissed_ = true;
  check();
  EXPECT_FALSE(model_->state().showBanner);
  // The stored answer is read again with every check, so clearing it brings the notice back on the
  // same model.
  bannerDismissed_.reset();
  check();
  EXPECT_TRUE(model_->state().showBanner);
  model_->dismissBanner();
  async::runLoopUntil([&] { return !model_->state().showBanner; });
  EXPECT_EQ(bannerStores_, 1);
}

TEST_F(ForumsHomeModelTest, PullToRefreshReadsAnew) {
  check();
  categories_.push_back(testing::category("c2", "other"));
  runUntilComplete(model_->refreshTask());
  // The first false is the read of check(). The refresh adds a forced read and then a plain one,
  // in that order, and the new category must be in the list afterwards.
  EXPECT_EQ(categoryReads_, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(model_->state().categories.size(), 2u);
}

TEST_F(ForumsHomeModelTest, ALockedNameIsExplainedAndARenameIsAnnounced) {
  // No check runs in this test: the lock and the name are asked for at the moment of the call,
  // which is why changing name_ is enough to change the title.
  locked_ = true;
  EXPECT_TRUE(model_->nameIsLocked());
  EXPECT_EQ(model_->lockedNameTitle(), "Jane D");
  EXPECT_EQ(model_->lockedNameText(),
            "This is your forum name. It is locked now that you have posted, so that everyone "
            "can tell who wrote what.\n\nIf you need it changed, write to help@orvanta.test.");
  // Without a name the title falls back to a general one.
  name_.reset();
  EXPECT_EQ(model_->lockedNameTitle(), "Forum name");

  name_ = "Old";
  ForumTermsArguments rename = model_->renameArguments();
  EXPECT_FALSE(rename.askAge);
  EXPECT_TRUE(rename.renameOnly);
  EXPECT_EQ(rename.initialName, "Old");
  // False stands for a rename that did not happen, so nothing is announced.
  model_->renamed(false);
  EXPECT_TRUE(notices_.empty());
  name_ = "New Name";
  // The new name is not passed in; it is read again through displayName, so name_ has to be
  // changed first.
  model_->renamed(true);
  EXPECT_EQ(notices_, std::vector<std::string>{"Your forum name is now New Name"});
  EXPECT_EQ(model_->state().forumName, "New Name");
}

}  // namespace
}  // namespace ov
