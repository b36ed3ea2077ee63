/*
 * Runs the work behind the post page. The public calls start coroutines on scope_, which await a
 * function from deps_, write the answer into state_ and emit the changed signal, so the view
 * redraws from state() and is never handed the data itself. After a comment is added, edited,
 * deleted or removed the thread is read again as a whole, while a vote only patches the numbers of
 * its target. Refusals reported by the services reach the user as notices.
 */
#include "app/forums/post/forum_post_model.h"

#include "app/forums/post/content_actions.h"
#include "platform/async/completer.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

ForumTargetType targetOf(bool isPost) {
  return isPost ? ForumTargetType::post : ForumTargetType::comment;
}

// Runs `task` and completes `done` with its answer (false when it failed).
async::Task<void> completeWith(async::Task<bool> task, async::Completer<bool> done) {
  bool answer = false;
  try {
    answer = co_await task;
  } catch (const std::exception&) {
    // Runs before the failure is turned into an answer, so that a cancelled task ends here instead
    // of counting as a vote load that failed.
    async::rethrowIfCancelled();
    answer = false;
  }
  // Reached after success and after an ordinary failure alike. initializePost waits for this
  // completion and would hang without it.
  done.complete(answer);
}

}  // namespace

// Only the post is given. The other state fields keep their defaults, so the page starts as
// loading, sorted by "best" and without administrator rights.
ForumPostModel::ForumPostModel(ForumPost post, Dependencies dependencies)
    : deps_(std::move(dependencies)), state_{std::move(post)} {}

std::optional<ForumVoteVoteType> ForumPostModel::localVote(ForumVoteTargetType type,
                                                           const std::string& id) const {
  return deps_.getLocalVote(type, id);
}

bool ForumPostModel::isOwn(const std::string& authorId) const {
  return isOwnContent(authorId, state_.myAuthorIds);
}

// Worked out anew on each call. The lines point into state_.comments, so use them before
// fetchComments replaces the tree.
std::vector<CommentLine> ForumPostModel::lines() const {
  return threadLines(state_.comments, state_.collapsed,
                     [this](const std::string& id) { return deps_.isHidden(id); });
}

void ForumPostModel::start() {
  // The lambda captures nothing and takes the model as a parameter: captures would die with the
  // temporary lambda object, while parameters live in the coroutine's own frame.
  scope_.spawn([](ForumPostModel& self) -> async::Task<void> {
    auto asking = self.deps_.isAdmin();
    bool admin = co_await asking;
    self.state_.isAdmin = admin;
    self.changed();
  }(*this));
  // Asked separately from the administrator check, so neither answer waits for the other. Each one
  // redraws the page when it arrives, which is when the matching menu entries appear.
  scope_.spawn([](ForumPostModel& self) -> async::Task<void> {
    auto asking = self.deps_.myAuthorIds();
    std::set<std::string> ids = co_await asking;
    self.state_.myAuthorIds = std::move(ids);
    self.changed();
  }(*this));
  scope_.spawn(initializePost());
}

void ForumPostModel::refresh() {
  scope_.spawn(initializePost());
}

async::Task<void> ForumPostModel::initializePost() {
  // A copy, because refreshPost may replace state_.post while this coroutine is suspended.
  const std::string postId = state_.post.id();
  scope_.spawn(deps_.incrementViewCount(postId));
  async::Completer<bool> votesLoaded;
  // The votes and the post are read alongside the comments. Their completers let this coroutine
  // pick up the results later, in the order it needs them.
  scope_.spawn(completeWith(deps_.loadMyVotes(), votesLoaded));
  async::Completer<bool> postRefreshed;
  scope_.spawn([](ForumPostModel& self, async::Task<std::optional<ForumPost>> reading,
                  async::Completer<bool> done) -> async::Task<void> {
    auto refreshing = self.refreshPost(std::move(reading));
    co_await refreshing;
    done.complete(true);
  }(*this, deps_.getPost(postId, true), postRefreshed));

  auto reading = fetchComments();
  co_await reading;
  // Also reached when the comments could not be read, since fetchComments handles that failure
  // itself. The thread is shown now, without waiting for the votes or the post.
  state_.isLoading = false;
  changed();

  auto loading = votesLoaded.wait();
  // False means that the user's votes could not be loaded together, so they are asked for by
  // comment id. That needs the ids in state_.comments and therefore has to follow fetchComments.
  if (!co_await loading) {
    auto fetching = deps_.fetchUserVotes(state_.comments.allIds(), postId);
    co_await fetching;
  }
  auto refreshed = postRefreshed.wait();
  co_await refreshed;
  // Nothing above announces the votes that have arrived, so this redraw is what brings them on
  // screen.
  changed();
}

// Takes a read that the caller has already made and swaps in its post. An empty answer or an
// ordinary failure leaves the post as it was, without a notice.
async::Task<void> ForumPostModel::refreshPost(async::Task<std::optional<ForumPost>> reading) {
  try {
    std::optional<ForumPost> post = co_await reading;
    if (post) {
      state_.post = std::move(*post);
      changed();
    }
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // The post stays as shown.
  }
}

// Replaces the thread only once the new one has arrived, so after a failure the old comments stay
// and a notice appears. Callers can carry on after it, as ordinary exceptions end here.
async::Task<void> ForumPostModel::fetchComments() {
  try {
    auto reading = deps_.fetchComments(state_.post.id(), state_.sortBy);
    CommentsResult answer = co_await reading;
    // Assigning the new tree invalidates the comment pointers in lines handed out earlier.
    state_.comments = CommentTree(std::move(answer.items), state_.sortBy == "discussed");
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    showMessage(std::string("Failed to load comments: Exception: ") + e.what());
  }
}

void ForumPostModel::chooseSort(const std::string& sortBy) {
  state_.sortBy = sortBy;
  // Announced before the read, so the header shows the new order at once while the old thread
  // stays until the answer comes.
  changed();
  scope_.spawn(fetchComments());
}

void ForumPostModel::toggleFolded(const std::string& commentId) {
  // erase returns how many ids it removed: 1 means the comment was folded and is now open, 0 means
  // it was open and gets folded.
  if (!state_.collapsed.erase(commentId))
    state_.collapsed.insert(commentId);
  changed();
}

void ForumPostModel::vote(const std::string& targetId, ForumVoteTargetType type,
                          ForumVoteVoteType voteType) {
  scope_.spawn(handleVote(targetId, type, voteType));
}

async::Task<void> ForumPostModel::handleVote(std::string targetId, ForumVoteTargetType type,
                                             ForumVoteVoteType voteType) {
  // The counts on show are the starting point handed to toggleVote. They stay 0 when the item has
  // no counts or the comment is no longer in the tree.
  std::int64_t up = 0;
  std::int64_t down = 0;
  if (type == ForumVoteTargetType::POST) {
    up = state_.post.upvotes().value_or(0);
    down = state_.post.downvotes().value_or(0);
  } else if (const ForumComment* shown = state_.comments.find(targetId)) {
    up = shown->upvotes().value_or(0);
    down = shown->downvotes().value_or(0);
  }
  auto voting = deps_.toggleVote(type, targetId, voteType, up, down);
  VoteResult result = co_await voting;
  if (!result.success) {
    showMessage(result.error.value_or("Could not record your vote"));
    co_return;
  }
  // Only the voted item's numbers change, so the thread keeps its order and is not read again.
  if (type == ForumVoteTargetType::POST)
    state_.post = state_.post.copyWith(
        {.upvotes = result.upvotes, .downvotes = result.downvotes, .score = result.score});
  else
    state_.comments.updateVotes(targetId, result.upvotes, result.downvotes, result.score);
  changed();
}

void ForumPostModel::startReply(const ForumComment& comment) {
  state_.replyingTo = comment.id();
  state_.replyDepth = replyDepthFor(comment);
  changed();
  // Emitted last, so a listener already finds replyingTo and replyDepth set.
  replyStarted_.emit();
}

void ForumPostModel::cancelReply() {
  state_.replyingTo.reset();
  state_.replyDepth = 0;
  changed();
}

void ForumPostModel::submitComment(const std::string& text) {
  // One comment at a time: a second call is dropped while the first is still being sent or its
  // thread reread.
  if (state_.isSubmitting)
    return;
  scope_.spawn(submitCommentTask(text));
}

std::string ForumPostModel::lastErrorOr(const std::string& fallback) const {
  return deps_.lastError().value_or(fallback);
}

async::Task<void> ForumPostModel::submitCommentTask(std::string text) {
  const std::string trimmed(text::trim(text));
  // Blank text ends here, before isSubmitting is set, so there is nothing to undo.
  if (trimmed.empty())
    co_return;
  state_.isSubmitting = true;
  changed();
  try {
    auto creating = deps_.createComment(state_.post.id(), trimmed,
                                        static_cast<int>(state_.replyDepth), state_.replyingTo);
    std::optional<ForumComment> created = co_await creating;
    if (created) {
      // Emitted only once the comment exists. After a failure the input keeps its text and the
      // reply target stays open for another try.
      commentSent_.emit();
      state_.replyingTo.reset();
      state_.replyDepth = 0;
      changed();
      auto reading = fetchComments();
      co_await reading;
    } else {
      showMessage(lastErrorOr("Could not post your comment. Please try again."));
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    showMessage(std::string("Failed to post comment: Exception: ") + e.what());
  }
  // Reached after success, after an empty answer and after an ordinary exception. If it were
  // skipped, submitComment would turn down later comments.
  state_.isSubmitting = false;
  changed();
}

void ForumPostModel::editComment(const ForumComment& comment, const std::string& result) {
  scope_.spawn(editCommentTask(comment, result));
}

// Takes the comment by value, because the tree it came from may be replaced while the request
// runs.
async::Task<void> ForumPostModel::editCommentTask(ForumComment comment, std::string result) {
  std::optional<std::string> text = editToSend(comment.content(), result);
  if (!text)
    co_return;
  auto editing = deps_.editComment(comment.id(), *text);
  if (co_await editing) {
    auto reading = fetchComments();
    co_await reading;
  } else {
    showMessage(lastErrorOr("Could not save your changes"));
  }
}

void ForumPostModel::deleteItem(const std::string& id, bool isPost) {
  scope_.spawn(deleteTask(id, isPost));
}

async::Task<void> ForumPostModel::deleteTask(std::string id, bool isPost) {
  auto deleting = isPost ? deps_.deletePost(id) : deps_.deleteComment(id);
  if (!co_await deleting) {
    showMessage(lastErrorOr("Could not delete it. Please try again."));
    co_return;
  }
  if (isPost) {
    // The notice goes out before the page is told to close, while the screen can still look up its
    // snackbar host.
    showMessage("Post deleted");
    postDeleted_.emit();
    co_return;
  }
  auto reading = fetchComments();
  co_await reading;
}

void ForumPostModel::report(const std::string& id, bool isPost, const std::string& category,
                            const std::string& details) {
  scope_.spawn(reportTask(id, isPost, category, details));
}

async::Task<void> ForumPostModel::reportTask(std::string id, bool isPost, std::string category,
                                             std::string details) {
  auto reporting = deps_.reportContent(targetOf(isPost), id, category, details);
  // Three answers: empty means the report failed, false that it is new, true that the user had
  // already reported this item.
  std::optional<bool> already = co_await reporting;
  if (!already)
    showMessage(lastErrorOr("Could not send your report. Please try again."));
  else
    showMessage(reportAnswerText(*already));
}

void ForumPostModel::removeAsModerator(const std::string& id, bool isPost,
                                       const std::string& reason) {
  scope_.spawn(removeTask(id, isPost, reason));
}

async::Task<void> ForumPostModel::removeTask(std::string id, bool isPost, std::string reason) {
  auto removing = deps_.removeContent(reason, id, targetOf(isPost));
  if (!co_await removing) {
    // Removal has an error source of its own, so lastErrorOr would give the wrong service's
    // reason.
    showMessage(deps_.moderationLastError().value_or("Could not remove it"));
    co_return;
  }
  if (isPost) {
    // A removed post stays open and is read again, unlike a deleted one, which closes the page.
    auto refreshing = refreshPost(deps_.getPost(id, true));
    co_await refreshing;
  } else {
    auto reading = fetchComments();
    co_await reading;
  }
  showMessage("Removed");
}

void ForumPostModel::togglePin() {
  scope_.spawn(switchTask(true));
}

void ForumPostModel::toggleLock() {
  scope_.spawn(switchTask(false));
}

async::Task<void> ForumPostModel::switchTask(bool pin) {
  // Fixed before the request, so the value sent and the message shown afterwards describe the same
  // change.
  const PostSwitch change = pin ? pinSwitch(state_.post.isPinned().value_or(false))
                                : lockSwitch(state_.post.isLocked().value_or(false));
  // Only the switch being changed gets a value. Pinning an unpinned post sends isPinned true and
  // leaves isLocked empty.
  std::optional<bool> isPinned;
  std::optional<bool> isLocked;
  (pin ? isPinned : isLocked) = change.newValue;
  auto updating = deps_.updatePost(state_.post.id(), isPinned, isLocked);
  std::optional<ForumPost> updated = co_await updating;
  if (!updated)
    co_return;
  state_.post = std::move(*updated);
  changed();
  showMessage(change.message);
}

void ForumPostModel::postEdited() {
  scope_.spawn(postEditedTask());
}

// Reads the saved post back instead of taking it from the editor. "Post updated" appears only when
// that read returned a post.
async::Task<void> ForumPostModel::postEditedTask() {
  auto reading = deps_.getPost(state_.post.id(), true);
  std::optional<ForumPost> post = co_await reading;
  if (!post)
    co_return;
  state_.post = std::move(*post);
  changed();
  showMessage("Post updated");
}

}  // namespace ov
