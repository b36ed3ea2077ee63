/*
 * Holds the state of one open post and the calls that change it, apart from the widgets that draw
 * it. The view calls start() once its signal handlers are connected, reads state() and lines()
 * when the changed signal fires, and passes user actions back in. Reads and writes beyond this
 * object go through the functions in Dependencies, and answers arrive later through coroutines
 * owned by scope_.
 */
#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/forums/model/comments_result.h"
#include "app/forums/model/forum_target_type.h"
#include "app/forums/model/vote_result.h"
#include "app/forums/post/comment_tree.h"
#include "app/models/forum_post.h"
#include "app/models/forum_vote_target_type.h"
#include "app/models/forum_vote_vote_type.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// What the view draws from. It is handed out as const, and only the model writes it.
struct ForumPostState {
  ForumPost post;
  CommentTree comments;
  // Ids of folded comments. Being kept by id, a fold survives a reread of the thread, and an id no
  // longer in the thread has no effect.
  std::set<std::string> collapsed;
  bool isLoading = true;  // the first comment read has not finished
  // True from sending a comment until the thread has been read again.
  bool isSubmitting = false;
  std::string sortBy = "best";  // "best", "new" or "discussed"
  // Id of the comment being answered; empty when the next comment goes directly under the post.
  std::optional<std::string> replyingTo;
  // Sent along with a new comment. It is set and cleared together with replyingTo and is 0 when no
  // reply is open.
  std::int64_t replyDepth = 0;
  bool isAdmin = false;
  // Empty until the read begun by start() answers, and until then no content counts as the user's
  // own.
  std::set<std::string> myAuthorIds;
};

// One post with its comment thread: loading, votes, the comment input and the
// actions on the post and its comments. Dialogs are the view's; their answers
// come here.
class ForumPostModel {
 public:
  // The model calls these without checking that they are set, and calling an empty std::function
  // throws.
  struct Dependencies {
    // Reads.
    std::function<async::Task<std::optional<ForumPost>>(std::string postId, bool forceRefresh)>
        getPost;
    std::function<async::Task<CommentsResult>(std::string postId, std::string sortKey)>
        fetchComments;
    std::function<async::Task<void>(std::string postId)> incrementViewCount;
    std::function<async::Task<std::set<std::string>>()> myAuthorIds;
    std::function<async::Task<bool>()> isAdmin;
    std::function<std::string(const std::string& contentId, const std::string& authorId)>
        authorNameOf;
    // Answers directly rather than through a task, because the view asks while it is drawing.
    std::function<bool(const std::string& contentId)> isHidden;
    std::function<bool(const std::string& contentId)> isEdited;
    // Votes.
    std::function<async::Task<bool>()> loadMyVotes;
    // The fallback for when loadMyVotes answers false or fails.
    std::function<async::Task<void>(std::vector<std::string> commentIds, std::string postId)>
        fetchUserVotes;
    std::function<std::optional<ForumVoteVoteType>(ForumVoteTargetType, const std::string& id)>
        getLocalVote;
    // The two counts are those on show before the vote. The result carries the new counts and
    // score, or an error.
    std::function<async::Task<VoteResult>(ForumVoteTargetType, std::string id, ForumVoteVoteType,
                                          std::int64_t upvotes, std::int64_t downvotes)>
        toggleVote;
    // Changes; the forum service's reason for the last failure.
    std::function<async::Task<std::optional<ForumComment>>(
        std::string postId, std::string content, int depth, std::optional<std::string> parent)>
        createComment;
    std::function<async::Task<bool>(std::string commentId, std::string content)> editComment;
    std::function<async::Task<bool>(std::string postId)> deletePost;
    std::function<async::Task<bool>(std::string commentId)> deleteComment;
    // An empty answer means failure, true that the item was already reported, false that the
    // report is new.
    std::function<async::Task<std::optional<bool>>(ForumTargetType, std::string id,
                                                   std::string category, std::string details)>
        reportContent;
    // The switch that is not being changed is passed as an empty optional.
    std::function<async::Task<std::optional<ForumPost>>(
        std::string postId, std::optional<bool> isPinned, std::optional<bool> isLocked)>
        updatePost;
    // Asked right after a change has failed; when it has no reason, the model uses a text of its
    // own.
    std::function<std::optional<std::string>()> lastError;
    // The moderators' removal and its reason for the last failure.
    std::function<async::Task<bool>(std::string reason, std::string id, ForumTargetType)>
        removeContent;
    std::function<std::optional<std::string>()> moderationLastError;
    // The wall clock that ages are counted on; required.
    async::Clock* clock = nullptr;
  };

  ForumPostModel(ForumPost post, Dependencies dependencies);
  // Running coroutines hold references to this object, so it has to stay the one they were started
  // on.
  ForumPostModel(const ForumPostModel&) = delete;
  ForumPostModel& operator=(const ForumPostModel&) = delete;

  // The reference stays valid for the model's lifetime, but what it refers to changes between
  // signals.
  const ForumPostState& state() const { return state_; }
  std::chrono::system_clock::time_point now() const { return deps_.clock->now(); }
  // May fire several times in a row during one load, so a listener does better to gather the calls
  // than to redraw at each.
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const std::string&)>& signalNotice() { return notice_; }
  // A comment was sent: the view empties the input.
  sigc::signal<void()>& signalCommentSent() { return commentSent_; }
  // A reply was started: the view focuses the input.
  sigc::signal<void()>& signalReplyStarted() { return replyStarted_; }
  // The post was deleted: the view closes without a result.
  sigc::signal<void()>& signalPostDeleted() { return postDeleted_; }

  bool postHidden() const { return deps_.isHidden(state_.post.id()); }
  bool isHidden(const std::string& id) const { return deps_.isHidden(id); }
  bool isEdited(const std::string& id) const { return deps_.isEdited(id); }
  std::string authorNameOf(const std::string& id, const std::string& authorId) const {
    return deps_.authorNameOf(id, authorId);
  }
  std::optional<ForumVoteVoteType> localVote(ForumVoteTargetType type, const std::string& id) const;
  bool isOwn(const std::string& authorId) const;
  std::vector<CommentLine> lines() const;

  void start();
  void refresh();
  void chooseSort(const std::string& sortBy);
  void toggleFolded(const std::string& commentId);
  void vote(const std::string& targetId, ForumVoteTargetType type, ForumVoteVoteType voteType);
  void startReply(const ForumComment& comment);
  void cancelReply();
  void submitComment(const std::string& text);
  void editComment(const ForumComment& comment, const std::string& result);
  void deleteItem(const std::string& id, bool isPost);
  void report(const std::string& id, bool isPost, const std::string& category,
              const std::string& details);
  void removeAsModerator(const std::string& id, bool isPost, const std::string& reason);
  void togglePin();
  void toggleLock();
  // The post editor closed having saved.
  void postEdited();

  // The steps, awaited by tests.
  async::Task<void> initializePost();
  async::Task<void> fetchComments();
  // The steps take their arguments by value: a reference parameter could dangle once the coroutine
  // is suspended and the caller has returned.
  async::Task<void> handleVote(std::string targetId, ForumVoteTargetType type,
                               ForumVoteVoteType voteType);
  async::Task<void> submitCommentTask(std::string text);
  async::Task<void> editCommentTask(ForumComment comment, std::string result);
  async::Task<void> deleteTask(std::string id, bool isPost);
  async::Task<void> reportTask(std::string id, bool isPost, std::string category,
                               std::string details);
  async::Task<void> removeTask(std::string id, bool isPost, std::string reason);
  async::Task<void> switchTask(bool pin);
  async::Task<void> postEditedTask();

 private:
  async::Task<void> refreshPost(async::Task<std::optional<ForumPost>> reading);
  void showMessage(const std::string& text) { notice_.emit(text); }
  std::string lastErrorOr(const std::string& fallback) const;
  void changed() { changed_.emit(); }

  Dependencies deps_;
  ForumPostState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> notice_;
  sigc::signal<void()> commentSent_;
  sigc::signal<void()> replyStarted_;
  sigc::signal<void()> postDeleted_;
  // Declared last and so destroyed first, while the state, signals and functions that its tasks
  // use still exist.
  async::TaskScope scope_{"ForumPost"};
};

}  // namespace ov
