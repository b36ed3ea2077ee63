#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/models/forum_comment.h"

namespace ov {

// The comments of a post as a thread: top-level comments in display order and the direct
// replies of each comment in the order of the answer.
class CommentTree {
 public:
  CommentTree() = default;
  // Sorts the top level by whole reply count, most first, when `mostDiscussed`; replies keep
  // the answer's order.
  CommentTree(std::vector<ForumComment> answer, bool mostDiscussed);

  const std::vector<ForumComment>& topLevel() const { return topLevel_; }
  // The direct replies of a comment (empty when it has none).
  const std::vector<ForumComment>& repliesOf(const std::string& commentId) const;
  // Every comment of the answer, replies and deleted ones included, and replies whose parent is
  // not in the answer.
  std::size_t commentCount() const { return count_; }
  // All replies below a comment, at any depth.
  std::size_t totalReplyCount(const std::string& commentId) const;
  // Every comment id: the top level in order, then each reply list in the order its parent was
  // first met.
  std::vector<std::string> allIds() const;

  // The first comment with the id (top level first, then the reply lists in order), or null.
  const ForumComment* find(const std::string& commentId) const;
  // Replaces the counts of the first comment with that id (top level first, then the reply
  // lists in order); false when there is none.
  bool updateVotes(const std::string& commentId, std::int64_t upvotes, std::int64_t downvotes,
                   std::int64_t score);

 private:
  std::size_t totalReplyCount(const std::string& commentId, std::set<std::string>& seen) const;

  std::vector<ForumComment> topLevel_;
  std::vector<std::string> parentOrder_;
  std::unordered_map<std::string, std::vector<ForumComment>> replies_;
  std::size_t count_ = 0;
};

// What one line of the thread shows.
enum class CommentLineKind { comment, deleted, removed };

struct CommentLine {
  const ForumComment* comment = nullptr;
  int treeDepth = 0;
  CommentLineKind kind = CommentLineKind::comment;
  bool folded = false;
  std::size_t directReplies = 0;
};

// The thread as lines in reading order: each comment followed by its replies one level deeper,
// unless it is folded. `isHidden` tells the comments a moderator removed.
template <class IsHidden>
std::vector<CommentLine> threadLines(const CommentTree& tree,
                                     const std::set<std::string>& collapsed,
                                     const IsHidden& isHidden);

// The indentation of a line at a tree depth: deeper replies stay at the margin of depth 4.
int indentDepth(int treeDepth);
int indentMargin(int treeDepth);
// Index into teal, blue, purple, orange, pink of a line's thread line; none at the top level.
std::optional<int> threadColourIndex(int treeDepth);

// "Reply" is offered below a stored depth of 3, whatever the depth in the tree.
bool offersReply(const ForumComment& comment);
// The depth sent with a reply to `comment`.
std::int64_t replyDepthFor(const ForumComment& comment);
// "(1 reply)", "(2 replies)"; empty for none.
std::string directRepliesText(std::size_t count);

// The comment-order choices of the thread's header.
std::string sortLabel(const std::string& sortBy);

}  // namespace ov

#include "app/forums/post/comment_tree_lines.h"
