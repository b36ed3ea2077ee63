/*
 * Drives ForumPostModel without a screen or a server. The fixture gives the model callbacks that
 * log their arguments and answer from fixture fields, so a test sets a field, runs one task to its
 * end, and then reads the state, the logs, the notices and the signal counts. Most tests call
 * load() first, because they check what happens to a thread that is already there.
 */
#include "app/forums/post/forum_post_model.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using testing::comment;
using testing::post;

// Holds the arguments of one createComment call, so that a test can tell a reply from a top-level
// comment by depth and parent.
struct SentComment {
  std::string postId;
  std::string content;
  int depth;
  std::optional<std::string> parent;
};

// The fields are of two kinds: answers that the callbacks read at the moment they are called, so a
// test may change them after SetUp, and logs that grow with each call.
class ForumPostModelTest : public ::testing::Test {
 protected:
  // Three comments are counted but two are shown, because the parent of the orphan is absent.
  std::vector<ForumComment> comments_{comment("a"), comment("r", "a", 1),
                                      comment("orphan", "gone", 1)};
  std::vector<std::string> commentSorts_;
  // When set, the next read of the comments throws this text instead of answering.
  std::optional<std::string> commentFailure_;
  // Its view count of 7 tells the refreshed post from the one the model was built with.
  std::optional<ForumPost> refreshed_ = post("p1", {}, {{"viewCount", 7}});
  std::vector<std::string> views_;
  // False makes the model fall back to looking up votes by item id.
  bool votesLoaded_ = true;
  std::vector<std::vector<std::string>> voteLookups_;
  std::set<std::string> hidden_;
  // Reads as success, 3 upvotes, no downvotes, score 3 and no error text.
  VoteResult voteAnswer_{true, 3, 0, 3, std::nullopt};
  std::vector<SentComment> sent_;
  // Emptied by a test to play a send that fails without an exception.
  std::optional<ForumComment> created_ = comment("new");
  bool createThrows_ = false;
  std::optional<std::string> lastError_;
  std::vector<std::pair<std::string, std::string>> edits_;
  // Shared answer of edit, both deletions and the moderator's removal, so false makes all of them
  // fail.
  bool changeAnswer_ = true;
  std::vector<std::string> deleted_;
  // Three answers are possible: false for a new report, true for one the user had already made,
  // and empty when it could not be sent.
  std::optional<bool> reportAnswer_ = false;
  std::vector<std::tuple<ForumTargetType, std::string, std::string, std::string>> reports_;
  std::vector<std::tuple<std::string, std::string, ForumTargetType>> removals_;
  std::optional<std::string> moderationError_;
  std::vector<std::pair<std::optional<bool>, std::optional<bool>>> updates_;
  std::vector<std::string> notices_;
  int sentSignals_ = 0;
  int deletedSignals_ = 0;
  // Declared before model_, which holds a pointer to it. Members are destroyed in reverse order,
  // so the model goes first.
  async::FakeClock clock_;
  std::unique_ptr<ForumPostModel> model_;

  void SetUp() override {
    // The coroutine callbacks take strings by value, because a coroutine frame keeps its own copy
    // of such parameters but would only keep the reference of a reference parameter. Their
    // captures live in the callback object, which must therefore outlive a running call.
    ForumPostModel::Dependencies d;
    d.getPost = [this](std::string, bool) -> async::Task<std::optional<ForumPost>> {
      co_return refreshed_;
    };
    d.fetchComments = [this](std::string, std::string sort) -> async::Task<CommentsResult> {
      // Logged before the failure check, so a failed read counts as a read too.
      commentSorts_.push_back(sort);
      if (commentFailure_)
        throw std::runtime_error(*commentFailure_);
      co_return CommentsResult{comments_};
    };
    d.incrementViewCount = [this](std::string id) -> async::Task<void> {
      views_.push_back(id);
      co_return;
    };
    d.myAuthorIds = []() -> async::Task<std::set<std::string>> {
      co_return std::set<std::string>{"me"};
    };
    d.isAdmin = []() -> async::Task<bool> { co_return false; };
    d.authorNameOf = [](const std::string&, const std::string& a) { return a; };
    d.isHidden = [this](const std::string& id) { return hidden_.count(id) > 0; };
    d.isEdited = [](const std::string&) { return false; };
    d.loadMyVotes = [this]() -> async::Task<bool> { co_return votesLoaded_; };
    d.fetchUserVotes = [this](std::vector<std::string> ids, std::string) -> async::Task<void> {
      voteLookups_.push_back(ids);
      co_return;
    };
    d.getLocalVote = [](ForumVoteTargetType, const std::string&) {
      return std::optional<ForumVoteVoteType>{};
    };
    d.toggleVote = [this](ForumVoteTargetType, std::string, ForumVoteVoteType, std::int64_t,
                          std::int64_t) -> async::Task<VoteResult> { co_return voteAnswer_; };
    d.createComment =
        [this](std::string postId, std::string content, int depth,
               std::optional<std::string> parent) -> async::Task<std::optional<ForumComment>> {
      // Logged before the throw, so an attempt is visible even when it fails.
      sent_.push_back({postId, content, depth, parent});
      if (createThrows_)
        throw std::runtime_error("socket closed");
      co_return created_;
    };
    d.editComment = [this](std::string id, std::string content) -> async::Task<bool> {
      edits_.emplace_back(id, content);
      co_return changeAnswer_;
    };
    d.deletePost = [this](std::string id) -> async::Task<bool> {
      deleted_.push_back("post " + id);
      co_return changeAnswer_;
    };
    d.deleteComment = [this](std::string id) -> async::Task<bool> {
      deleted_.push_back("comment " + id);
      co_return changeAnswer_;
    };
    d.reportContent = [this](ForumTargetType type, std::string id, std::string category,
                             std::string details) -> async::Task<std::optional<bool>> {
      reports_.emplace_back(type, id, category, details);
      co_return reportAnswer_;
    };
    d.updatePost = [this](std::string id, std::optional<bool> pinned,
                          std::optional<bool> locked) -> async::Task<std::optional<ForumPost>> {
      updates_.emplace_back(pinned, locked);
      // Only the pin is carried into the answer. After a lock request pinned is empty and the
      // answer says false, so a test of locking can rely on the logged request and the notice, not
      // on the post.
      co_return post(id, {}, {{"isPinned", pinned.value_or(false)}});
    };
    d.lastError = [this] { return lastError_; };
    d.removeContent = [this](std::string reason, std::string id,
                             ForumTargetType type) -> async::Task<bool> {
      removals_.emplace_back(reason, id, type);
      co_return changeAnswer_;
    };
    d.moderationLastError = [this] { return moderationError_; };
    d.clock = &clock_;
    model_ = std::make_unique<ForumPostModel>(post("p1"), std::move(d));
    // Notices are kept in order, so notices_.back() is the newest and a test can check several in
    // a row.
    model_->signalNotice().connect([this](const std::string& t) { notices_.push_back(t); });
    model_->signalCommentSent().connect([this] { ++sentSignals_; });
    model_->signalPostDeleted().connect([this] { ++deletedSignals_; });
  }

  // Runs the loading task to its end and then the loop for 10 ms more, so that work still queued
  // on the loop gets its turn before a test looks at the state.
  void load() {
    runUntilComplete(model_->initializePost());
    async::runLoopFor(10ms);
  }
};

TEST_F(ForumPostModelTest, LoadingRecordsAViewReadsCommentsAndRefreshesThePost) {
  // The model counts as loading from its construction, before a task has run.
  EXPECT_TRUE(model_->state().isLoading);
  load();
  EXPECT_EQ(views_, std::vector<std::string>{"p1"});
  EXPECT_FALSE(model_->state().isLoading);
  EXPECT_EQ(commentSorts_, std::vector<std::string>{"best"});
  // The orphan reply is counted, not shown.
  EXPECT_EQ(model_->state().comments.commentCount(), 3u);
  EXPECT_EQ(model_->lines().size(), 2u);
  EXPECT_EQ(model_->state().post.viewCount(), 7);
  // The user's votes came in one go through loadMyVotes, so no lookup by id is needed.
  EXPECT_TRUE(voteLookups_.empty());
}

TEST_F(ForumPostModelTest, WithoutTheUsersVotesEachItemIsLookedUp) {
  votesLoaded_ = false;
  load();
  ASSERT_EQ(voteLookups_.size(), 1u);
  // One call carries all the ids, the orphan's included, although that comment has no line.
  EXPECT_EQ(voteLookups_[0], (std::vector<std::string>{"a", "r", "orphan"}));
}

TEST_F(ForumPostModelTest, AFailedCommentReadKeepsTheListAndSaysWhy) {
  load();
  // Set after load(), so that there is a list to keep. The notice puts "Exception: " before the
  // thrown text.
  commentFailure_ = "bad gateway";
  runUntilComplete(model_->fetchComments());
  EXPECT_EQ(model_->state().comments.commentCount(), 3u);
  EXPECT_EQ(notices_.back(), "Failed to load comments: Exception: bad gateway");
}

TEST_F(ForumPostModelTest, SendingAReplyUsesTheStoredDepthAndClearsTheTarget) {
  load();
  // "deep" is not part of the loaded thread. The depth comes from the record alone: 2 + 1 = 3.
  model_->startReply(comment("deep", "x", 2));
  EXPECT_EQ(model_->state().replyDepth, 3);
  // Blank input is dropped before createComment and leaves the reply target in place, as the next
  // send still goes to "deep".
  runUntilComplete(model_->submitCommentTask("   "));
  EXPECT_TRUE(sent_.empty());  // only blanks: nothing
  runUntilComplete(model_->submitCommentTask("  Thanks!  "));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].content, "Thanks!");
  EXPECT_EQ(sent_[0].depth, 3);
  EXPECT_EQ(sent_[0].parent, "deep");
  EXPECT_EQ(sentSignals_, 1);
  EXPECT_FALSE(model_->state().replyingTo);
  EXPECT_EQ(model_->state().replyDepth, 0);
  EXPECT_FALSE(model_->state().isSubmitting);
  // A top-level comment after the reply line was closed.
  model_->startReply(comment("c", std::nullopt, 0));
  model_->cancelReply();
  runUntilComplete(model_->submitCommentTask("Top"));
  EXPECT_EQ(sent_[1].depth, 0);
  EXPECT_EQ(sent_[1].parent, std::nullopt);
}

// Three failures in turn: an empty answer without a reason gives the general text, lastError_
// replaces it when present, and an exception is shown with its own prefix. None of them raises the
// sent signal or drops the reply target, so another try goes to the same place, and isSubmitting
// is back to false.
TEST_F(ForumPostModelTest, AFailedSendKeepsTheTextAndTheReplyTarget) {
  load();
  model_->startReply(comment("a"));
  created_.reset();
  runUntilComplete(model_->submitCommentTask("Hi"));
  EXPECT_EQ(notices_.back(), "Could not post your comment. Please try again.");
  lastError_ = "You are muted until Nov 3, 2:05 PM";
  runUntilComplete(model_->submitCommentTask("Hi"));
  EXPECT_EQ(notices_.back(), "You are muted until Nov 3, 2:05 PM");
  createThrows_ = true;
  runUntilComplete(model_->submitCommentTask("Hi"));
  EXPECT_EQ(notices_.back(), "Failed to post comment: Exception: socket closed");
  EXPECT_EQ(sentSignals_, 0);
  EXPECT_EQ(model_->state().replyingTo, "a");
  EXPECT_FALSE(model_->state().isSubmitting);
}

TEST_F(ForumPostModelTest, VotesUpdateTheCommentOrSayWhyNot) {
  load();
  // The target type decides where the counts of the answer go: into the comment with that id or
  // into the post.
  runUntilComplete(
      model_->handleVote("r", ForumVoteTargetType::COMMENT, ForumVoteVoteType::UPVOTE));
  EXPECT_EQ(model_->state().comments.repliesOf("a")[0].score(), 3);
  runUntilComplete(model_->handleVote("p1", ForumVoteTargetType::POST, ForumVoteVoteType::UPVOTE));
  EXPECT_EQ(model_->state().post.score(), 3);
  // A refusal without a text gets the standard notice; the one built by failure() below brings its
  // own.
  voteAnswer_ = VoteResult{false, 0, 0, 0, std::nullopt};
  runUntilComplete(
      model_->handleVote("a", ForumVoteTargetType::COMMENT, ForumVoteVoteType::UPVOTE));
  EXPECT_EQ(notices_.back(), "Could not record your vote");
  voteAnswer_ = VoteResult::failure("Voting is closed");
  runUntilComplete(
      model_->handleVote("a", ForumVoteTargetType::COMMENT, ForumVoteVoteType::UPVOTE));
  EXPECT_EQ(notices_.back(), "Voting is closed");
  // The comment never had a score. A 0 here would mean that the counts of a refused vote had been
  // written into it.
  EXPECT_EQ(model_->state().comments.topLevel()[0].score(), std::nullopt);
}

TEST_F(ForumPostModelTest, AnEditSendsOnlyAChangedText) {
  load();
  // Taken as a copy, so it stays valid whatever the model does to its tree during the edits.
  const ForumComment a = model_->state().comments.topLevel()[0];
  // An unchanged and an empty text both end before editComment is called.
  runUntilComplete(model_->editCommentTask(a, a.content()));
  runUntilComplete(model_->editCommentTask(a, ""));
  EXPECT_TRUE(edits_.empty());
  changeAnswer_ = false;
  runUntilComplete(model_->editCommentTask(a, "Better"));
  EXPECT_EQ(edits_.back(), std::make_pair(std::string("a"), std::string("Better")));
  EXPECT_EQ(notices_.back(), "Could not save your changes");
}

TEST_F(ForumPostModelTest, DeletingThePostClosesTheScreenAndACommentRereads) {
  load();
  runUntilComplete(model_->deleteTask("a", false));
  EXPECT_EQ(deletedSignals_, 0);
  // The first read came from load(), the second from deleting the comment. Only the deletion of
  // the post raises the signal.
  EXPECT_EQ(commentSorts_.size(), 2u);
  runUntilComplete(model_->deleteTask("p1", true));
  EXPECT_EQ(notices_.back(), "Post deleted");
  EXPECT_EQ(deletedSignals_, 1);
  changeAnswer_ = false;
  runUntilComplete(model_->deleteTask("a", false));
  EXPECT_EQ(notices_.back(), "Could not delete it. Please try again.");
}

TEST_F(ForumPostModelTest, ReportsSayWhatHappened) {
  load();
  runUntilComplete(model_->reportTask("p1", true, "spam", ""));
  EXPECT_EQ(reports_[0], std::make_tuple(ForumTargetType::post, std::string("p1"),
                                         std::string("spam"), std::string("")));
  EXPECT_EQ(notices_.back(), "Thanks. A moderator will review it.");
  reportAnswer_ = true;
  runUntilComplete(model_->reportTask("a", false, "other", "x"));
  EXPECT_EQ(notices_.back(), "You already reported this. A moderator will review it.");
  // Empty differs from false: false is a report that was accepted.
  reportAnswer_.reset();
  runUntilComplete(model_->reportTask("a", false, "other", "x"));
  EXPECT_EQ(notices_.back(), "Could not send your report. Please try again.");
}

TEST_F(ForumPostModelTest, PinningSendsTheOppositeAndAnnouncesIt) {
  load();
  // True selects the pin and false the lock. Each request carries only its own value and leaves
  // the other empty. Both go out as true, since the post is neither pinned nor locked at that
  // point.
  runUntilComplete(model_->switchTask(true));
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0], std::make_pair(std::optional<bool>(true), std::optional<bool>()));
  EXPECT_EQ(notices_.back(), "Post pinned");
  // The pinned state comes from the post that updatePost returned.
  EXPECT_TRUE(model_->state().post.isPinned().value_or(false));
  runUntilComplete(model_->switchTask(false));
  EXPECT_EQ(updates_[1], std::make_pair(std::optional<bool>(), std::optional<bool>(true)));
  EXPECT_EQ(notices_.back(), "Post locked");
}

TEST_F(ForumPostModelTest, AModeratorRemovalRereadsAndSaysRemoved) {
  load();
  runUntilComplete(model_->removeTask("a", false, "off topic"));
  EXPECT_EQ(removals_[0],
            std::make_tuple(std::string("off topic"), std::string("a"), ForumTargetType::comment));
  EXPECT_EQ(notices_.back(), "Removed");
  changeAnswer_ = false;
  runUntilComplete(model_->removeTask("a", false, ""));
  EXPECT_EQ(notices_.back(), "Could not remove it");
  // A reason given by the moderation side takes the place of the standard text.
  moderationError_ = "Not allowed";
  runUntilComplete(model_->removeTask("a", false, ""));
  EXPECT_EQ(notices_.back(), "Not allowed");
}

TEST_F(ForumPostModelTest, OwnContentIsRecognisedOnceTheIdsAreKnown) {
  // Until the user's ids have been read, even the user's own id is not recognised.
  EXPECT_FALSE(model_->isOwn("me"));
  model_->start();
  // start() returns before loading is done, so the loop has to run until the model reports the
  // end.
  async::runLoopUntil([&] { return !model_->state().isLoading; });
  EXPECT_TRUE(model_->isOwn("me"));
  EXPECT_FALSE(model_->isOwn("other"));
}

}  // namespace
}  // namespace ov
