/*
 * Drives the state behind the terms and rename form without any widgets. The fixture's fields
 * supply the answers of the model's dependencies and record what comes back: the calls that reach
 * the service, the outcomes signalled and the names the model fills in by itself. Tests run the
 * model's tasks to their end before checking, except where start() launches the work and the loop
 * has to turn for a while.
 */
#include "app/forums/terms/forum_policy_model.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using async::runUntilComplete;
using Outcome = ForumPolicyModel::Outcome;

struct AcceptCall {
  bool ageConfirmed;
  std::string name;
  bool nameOnly;
};

class ForumPolicyModelTest : public ::testing::Test {
 protected:
  // These are the answers the dependencies give. The lambdas read them when called, so a test can
  // change one after make() and the next call sees the change.
  std::optional<std::string> prefix_ = "jo";
  std::optional<std::string> chatUser_ = "jo@example.com";
  std::optional<std::string> username_ = "Methyl Maven";
  bool accept_ = true;
  std::optional<std::string> lastError_;
  std::vector<AcceptCall> accepts_;
  std::vector<Outcome> outcomes_;
  std::vector<std::string> namesSet_;
  // Shows whether a prefill got as far as the chat profile, which an empty name alone could not
  // tell.
  int usernameReads_ = 0;

  // The lambdas and signal handlers hold a plain pointer to the fixture, so a model must not run
  // once the fixture is gone. Models made in the same test share its answers and records.
  std::unique_ptr<ForumPolicyModel> make(ForumPolicyModel::Args args) {
    ForumPolicyModel::Dependencies deps;
    deps.forumUserId = [this]() -> async::Task<std::optional<std::string>> { co_return prefix_; };
    deps.acceptPolicy = [this](bool age, std::string name, bool nameOnly) -> async::Task<bool> {
      accepts_.push_back({age, name, nameOnly});
      co_return accept_;
    };
    deps.lastError = [this] { return lastError_; };
    deps.chatUserId = [this]() -> async::Task<std::optional<std::string>> { co_return chatUser_; };
    deps.chatUsername = [this](std::string) -> async::Task<std::optional<std::string>> {
      ++usernameReads_;
      co_return username_;
    };
    auto model = std::make_unique<ForumPolicyModel>(std::move(args), std::move(deps));
    // Connected before the model is handed out, so a test cannot miss a signal from a task it
    // starts.
    model->signalDone().connect([this](Outcome o) { outcomes_.push_back(o); });
    model->signalNameSet().connect([this](const std::string& n) { namesSet_.push_back(n); });
    return model;
  }
};

// The name stays empty in all three models: the button depends on the boxes alone, and the name is
// checked on submit. A rename shows no boxes and is therefore ready at once.
TEST_F(ForumPolicyModelTest, TheButtonNeedsTheBoxesThatAreShown) {
  auto full = make({.askAge = true});
  EXPECT_FALSE(full->canSubmit());
  full->setTermsAccepted(true);
  EXPECT_FALSE(full->canSubmit());
  full->setAgeConfirmed(true);
  EXPECT_TRUE(full->canSubmit());

  auto member = make({.askAge = false});
  member->setTermsAccepted(true);
  EXPECT_TRUE(member->canSubmit());

  auto rename = make({.renameOnly = true});
  EXPECT_TRUE(rename->canSubmit());
}

TEST_F(ForumPolicyModelTest, TheOwnShortEmailPrefixIsAcceptedAndSentAsTyped) {
  auto model = make({.askAge = true});
  // The prefix must be loaded before submitting. "jo" has two characters, so without a known
  // prefix the minimum of three would refuse it.
  runUntilComplete(model->loadEmailPrefix());
  EXPECT_EQ(model->state().emailPrefix, "jo");
  model->setAgeConfirmed(true);
  model->setTermsAccepted(true);
  model->setName(" JO ");
  runUntilComplete(model->submitTask());
  ASSERT_EQ(accepts_.size(), 1u);
  EXPECT_TRUE(accepts_[0].ageConfirmed);
  // The check ignores case and outer blanks when it compares with the prefix, but the text goes
  // out exactly as typed.
  EXPECT_EQ(accepts_[0].name, " JO ");
  EXPECT_FALSE(accepts_[0].nameOnly);
  EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::accepted});
}

TEST_F(ForumPolicyModelTest, ARejectedNameNeverReachesTheServiceAndTypingClearsTheReason) {
  auto model = make({.askAge = false});
  model->setTermsAccepted(true);
  model->setName("1abc");
  runUntilComplete(model->submitTask());
  EXPECT_TRUE(accepts_.empty());
  EXPECT_EQ(model->state().nameError,
            "Start with a letter; use only letters, numbers, spaces, dots, dashes and "
            "underscores");
  // A refusal must also end the submitting state, or the form would stay busy with nothing under
  // way.
  EXPECT_FALSE(model->state().isSubmitting);
  // The edit alone removes the reason; no second submit is needed.
  model->setName("abc1");
  EXPECT_FALSE(model->state().nameError);
}

TEST_F(ForumPolicyModelTest, WithoutTheAgeQuestionTheAgeIsSentFalse) {
  auto model = make({.askAge = false});
  model->setAgeConfirmed(true);  // not shown, not sent
  model->setTermsAccepted(true);
  model->setName("Methyl   Maven");
  runUntilComplete(model->submitTask());
  ASSERT_EQ(accepts_.size(), 1u);
  EXPECT_FALSE(accepts_[0].ageConfirmed);
  // The three inner blanks count as one for the length check, yet all three are sent.
  EXPECT_EQ(accepts_[0].name, "Methyl   Maven");
}

TEST_F(ForumPolicyModelTest, ARenameSendsTheNameOnlyFlagAndClosesWithTrue) {
  auto model = make({.initialName = "Old Name", .renameOnly = true});
  EXPECT_EQ(model->state().name, "Old Name");
  model->setName("New Name");
  runUntilComplete(model->submitTask());
  ASSERT_EQ(accepts_.size(), 1u);
  EXPECT_TRUE(accepts_[0].nameOnly);
  EXPECT_FALSE(accepts_[0].ageConfirmed);
  EXPECT_EQ(outcomes_, std::vector<Outcome>{Outcome::renamed});
}

TEST_F(ForumPolicyModelTest, ARefusedSaveShowsTheReasonUnderTheFieldAndKeepsEverything) {
  accept_ = false;
  auto model = make({.askAge = true});
  model->setAgeConfirmed(true);
  model->setTermsAccepted(true);
  model->setName("Taken Name");
  // The reason is read after the failed save. With one present it is shown as it stands; once it
  // is reset, the second submit falls back to the general sentence.
  lastError_ = "That forum name is taken";
  runUntilComplete(model->submitTask());
  EXPECT_EQ(model->state().nameError, "That forum name is taken");
  lastError_.reset();
  // Submitting again without retyping works, so an earlier reason under the field does not block a
  // new try.
  runUntilComplete(model->submitTask());
  EXPECT_EQ(model->state().nameError, "Could not save. Please try again.");
  EXPECT_FALSE(model->state().isSubmitting);
  EXPECT_TRUE(model->state().ageConfirmed);
  EXPECT_EQ(model->state().name, "Taken Name");
  // A failed save signals no outcome, because an outcome is what tells the owner that the form is
  // done.
  EXPECT_TRUE(outcomes_.empty());
}

TEST_F(ForumPolicyModelTest, TheChatUsernameFillsAnEmptyFieldOnlyWhenItPassesTheRules) {
  auto model = make({.askAge = true});
  runUntilComplete(model->prefillFromChatProfile());
  EXPECT_EQ(model->state().name, "Methyl Maven");
  EXPECT_TRUE(model->state().prefilledFromChat);
  // This signal reports names the model sets by itself, so that a view can update its field. Names
  // passed to setName() are not echoed.
  EXPECT_EQ(namesSet_, std::vector<std::string>{"Methyl Maven"});
  // One edit is enough to drop the mark that the name came from the chat profile.
  model->setName("Methyl Mavens");
  EXPECT_FALSE(model->state().prefilledFromChat);

  // "9lives" starts with a digit and fails the name rules, so the field stays empty instead of
  // offering a name that submit would refuse.
  username_ = "9lives";
  auto invalid = make({.askAge = true});
  runUntilComplete(invalid->prefillFromChatProfile());
  EXPECT_EQ(invalid->state().name, "");
  EXPECT_FALSE(invalid->state().prefilledFromChat);

  username_ = "Methyl Maven";
  auto typed = make({.askAge = true});
  // Text that is already in the field wins over the chat username.
  typed->setName("Mine");
  runUntilComplete(typed->prefillFromChatProfile());
  EXPECT_EQ(typed->state().name, "Mine");

  chatUser_.reset();
  auto noUser = make({.askAge = true});
  runUntilComplete(noUser->prefillFromChatProfile());
  EXPECT_EQ(noUser->state().name, "");
}

TEST_F(ForumPolicyModelTest, NoPrefillWhenRenamingOrANameWasGiven) {
  make({.initialName = "Given"})->start();
  make({.renameOnly = true})->start();
  // There is no event to wait for when nothing should happen, so the loop runs for 20 ms to give
  // an unwanted prefill the chance to show up in the counter.
  async::runLoopFor(std::chrono::milliseconds(20));
  EXPECT_EQ(usernameReads_, 0);
  // An empty initial name counts as none given. The read it causes also proves that the counter
  // moves, so the zero above means something.
  make({.initialName = ""})->start();
  async::runLoopFor(std::chrono::milliseconds(20));
  EXPECT_EQ(usernameReads_, 1);
}

TEST_F(ForumPolicyModelTest, TheEmailPrefixButtonShowsWhileTheNameDiffers) {
  auto model = make({.askAge = true});
  // Nothing can be offered until the prefix has been loaded.
  EXPECT_FALSE(model->offersEmailPrefix());
  runUntilComplete(model->loadEmailPrefix());
  EXPECT_TRUE(model->offersEmailPrefix());
  // " Jo " equals "jo" once case and outer blanks are ignored, the same comparison the name check
  // makes.
  model->setName(" Jo ");
  EXPECT_FALSE(model->offersEmailPrefix());
  model->setName("x");
  model->useEmailPrefix();
  EXPECT_EQ(model->state().name, "jo");
  // Just the button's change is recorded; the two setName() calls before it left no entry.
  EXPECT_EQ(namesSet_, std::vector<std::string>{"jo"});
  EXPECT_FALSE(model->offersEmailPrefix());
}

}  // namespace
}  // namespace ov
