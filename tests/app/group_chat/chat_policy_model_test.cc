/*
 * Checks the gate a user passes before group chat: which boxes enable the button, and what
 * accepting stores and in which order. Each dependency of the model is a small coroutine over the
 * fixture's fields, so a test sets the fields, runs acceptPolicyTask and reads back what was
 * stored, counted or shown. The path is to look for an earlier acceptance, declare the age if
 * asked, store the policy, see to a profile and then signal. A failed age declaration ends it
 * before anything is stored. The last test checks the layout of the policy text.
 */
#include "app/group_chat/policy/chat_policy_model.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include "app/group_chat/policy/chat_policy_text.h"
#include "cloud/api/api_exception.h"
#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using async::runUntilComplete;

class ChatPolicyModelTest : public ::testing::Test {
 protected:
  bool stored_ = false;
  // The age step can fail in two ways: by answering false through this field, or by throwing what
  // ageFailure_ holds.
  bool ageStores_ = true;
  std::exception_ptr ageFailure_;
  int ageDeclarations_ = 0;
  bool hasProfile_ = false;
  int profileChecks_ = 0;
  std::vector<std::string> created_;
  // Shared through a pointer by the models a test makes, so one model's finished profile check
  // spares the next one the same work.
  bool ensured_ = false;
  int accepted_ = 0;

  // The model's callbacks point into the fixture, so it must not outlive the test. Models made in
  // one test share the stored answer and the counters.
  std::unique_ptr<ChatPolicyModel> make(bool askAge) {
    ChatPolicyModel::Dependencies deps;
    deps.readAccepted = [this]() -> async::Task<bool> { co_return stored_; };
    deps.storeAccepted = [this]() -> async::Task<void> {
      stored_ = true;
      co_return;
    };
    deps.setAgeDeclaration = [this]() -> async::Task<bool> {
      ++ageDeclarations_;
      if (ageFailure_)
        std::rethrow_exception(ageFailure_);
      co_return ageStores_;
    };
    deps.currentUserId = []() -> async::Task<std::optional<std::string>> {
      co_return "me@example.com";
    };
    deps.hasProfile = [this](std::string) -> async::Task<bool> {
      ++profileChecks_;
      co_return hasProfile_;
    };
    deps.createMinimalProfile = [this](std::string id) -> async::Task<void> {
      created_.push_back(id);
      co_return;
    };
    deps.minimalProfileEnsured = &ensured_;
    auto model = std::make_unique<ChatPolicyModel>(askAge, std::move(deps));
    model->signalAccepted().connect([this] { ++accepted_; });
    return model;
  }
};

TEST_F(ChatPolicyModelTest, ButtonNeedsTheBoxesThatAreShown) {
  auto asking = make(true);
  EXPECT_FALSE(asking->canAccept());
  asking->setAcceptedTerms(true);
  EXPECT_FALSE(asking->canAccept());
  asking->setConfirmedAge(true);
  EXPECT_TRUE(asking->canAccept());
  // Clearing a box disables the button again: the answer follows the present boxes and does not
  // stick.
  asking->setAcceptedTerms(false);
  EXPECT_FALSE(asking->canAccept());

  // Without the age question the terms alone are enough.
  auto confirmed = make(false);
  confirmed->setAcceptedTerms(true);
  EXPECT_TRUE(confirmed->canAccept());
}

TEST_F(ChatPolicyModelTest, AcceptingStoresAgeThenPolicyAndMakesAProfileOnce) {
  auto model = make(true);
  model->setAcceptedTerms(true);
  model->setConfirmedAge(true);
  runUntilComplete(model->acceptPolicyTask());
  EXPECT_EQ(ageDeclarations_, 1);
  EXPECT_TRUE(stored_);
  EXPECT_EQ(created_, (std::vector<std::string>{"me@example.com"}));
  EXPECT_EQ(accepted_, 1);
  // Success leaves the submitting flag set, while a failure makes the button usable again, as the
  // failed age test shows.
  EXPECT_TRUE(model->state().isSubmitting);

  // Another screen in the same run does not check the profile again.
  stored_ = false;
  auto again = make(false);
  runUntilComplete(again->acceptPolicyTask());
  EXPECT_EQ(profileChecks_, 1);
  EXPECT_EQ(accepted_, 2);
}

// An answer of false is enough to stop: no policy is stored, no signal is sent, and the boxes stay
// ticked so that the same model can try again. The second run succeeds and clears the old error.
TEST_F(ChatPolicyModelTest, AFailedAgeDeclarationKeepsTheGateClosed) {
  ageStores_ = false;
  auto model = make(true);
  model->setAcceptedTerms(true);
  model->setConfirmedAge(true);
  runUntilComplete(model->acceptPolicyTask());
  EXPECT_FALSE(stored_);
  EXPECT_EQ(accepted_, 0);
  EXPECT_EQ(model->state().error, ChatPolicyModel::kAgeNotStored);
  EXPECT_TRUE(model->canAccept());
  ageStores_ = true;
  runUntilComplete(model->acceptPolicyTask());
  EXPECT_TRUE(stored_);
  EXPECT_EQ(accepted_, 1);
  EXPECT_FALSE(model->state().error);
}

TEST_F(ChatPolicyModelTest, FailuresAreShownInTheirTextFormOrTheUsersWords) {
  // An ordinary exception is shown with "Exception: " before its text, while a network failure is
  // replaced by a sentence for the user.
  const std::pair<std::exception_ptr, std::string> cases[] = {
      {std::make_exception_ptr(std::runtime_error("Profile store is read-only")),
       "Exception: Profile store is read-only"},
      {std::make_exception_ptr(
           cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred.")),
       "Could not reach the server. Check your connection and try again."},
  };
  for (const auto& [failure, shown] : cases) {
    ageFailure_ = failure;
    auto model = make(true);
    model->setAcceptedTerms(true);
    model->setConfirmedAge(true);
    runUntilComplete(model->acceptPolicyTask());
    EXPECT_EQ(model->state().error, shown);
    EXPECT_FALSE(stored_);
    EXPECT_EQ(accepted_, 0);
  }
}

TEST_F(ChatPolicyModelTest, AlreadyAcceptedSkipsAgeAndProfile) {
  stored_ = true;
  auto model = make(true);
  // No box is ticked here: the stored acceptance alone lets the user through.
  runUntilComplete(model->acceptPolicyTask());
  EXPECT_EQ(ageDeclarations_, 0);
  EXPECT_EQ(profileChecks_, 0);
  EXPECT_EQ(accepted_, 1);
}

TEST_F(ChatPolicyModelTest, TwoQuickPressesAcceptOnce) {
  auto model = make(false);
  model->setAcceptedTerms(true);
  model->acceptPolicy();
  // acceptPolicy starts the work and returns, so the second press comes while the first is still
  // under way and must be ignored.
  model->acceptPolicy();
  async::runLoopUntil([this] { return accepted_ > 0; });
  // The wait above ends at the first signal; these 20 ms give a wrong second one time to show up.
  async::runLoopFor(std::chrono::milliseconds(20));
  EXPECT_EQ(accepted_, 1);
}

TEST_F(ChatPolicyModelTest, AUserWithAProfileGetsNoNewOne) {
  hasProfile_ = true;
  auto model = make(false);
  runUntilComplete(model->acceptPolicyTask());
  EXPECT_TRUE(created_.empty());
  EXPECT_EQ(profileChecks_, 1);
}

TEST(ChatPolicyText, NineteenLinesWithTheLockAndIndents) {
  std::vector<std::string> lines;
  std::string text(kChatPolicyText);
  std::size_t start = 0;
  // Splits at each newline. The part after the last newline is added below, so an ending newline
  // would count as one more empty line.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 19u);
  // The numbers count lines from 1, hence the minus one.
  for (int empty : {2, 4, 10, 12, 14, 16, 18})
    EXPECT_TRUE(lines[empty - 1].empty()) << empty;
  for (int indented = 6; indented <= 9; ++indented)
    EXPECT_EQ(lines[indented - 1].substr(0, 3), "   ");
  EXPECT_EQ(lines[2].substr(0, 4), "\xF0\x9F\x94\x92");
}

}  // namespace
}  // namespace ov
