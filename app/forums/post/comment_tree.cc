/*
 * Splits the flat list of a post's comments into a top level and one reply list per parent id, and
 * answers questions about the resulting thread. The replies sit in an unordered map, so
 * parentOrder_ records when each parent was first met and gives the walks over all comments a
 * fixed order. The free functions below turn depths, counts and sort keys into what the thread's
 * lines show.
 */
#include "app/forums/post/comment_tree.h"

#include <algorithm>

namespace ov {

namespace {

// repliesOf returns a reference, so the empty answer must be an object that outlives the call.
const std::vector<ForumComment> kNoReplies;

}  // namespace

CommentTree::CommentTree(std::vector<ForumComment> answer, bool mostDiscussed)
    : count_(answer.size()) {
  for (ForumComment& comment : answer) {
    // Taken as a separate value because the comment is moved away before the loop is done with the
    // parent id.
    std::optional<std::string> parent = comment.parentCommentId();
    if (!parent) {
      topLevel_.push_back(std::move(comment));
      continue;
    }
    auto [entry, added] = replies_.try_emplace(*parent);
    if (added)
      parentOrder_.push_back(*parent);
    entry->second.push_back(std::move(comment));
  }
  if (!mostDiscussed)
    return;
  // The counts are worked out once, before sorting, and need all replies to be filed already. Only
  // pairs are sorted: counts 1, 4, 1 give (1,0), (4,1), (1,2) and the order of positions 1, 0, 2.
  // The stable sort keeps equal counts in the answer's order.
  std::vector<std::pair<std::size_t, std::size_t>> keyed;  // (reply count, position)
  keyed.reserve(topLevel_.size());
  for (std::size_t i = 0; i < topLevel_.size(); ++i)
    keyed.emplace_back(totalReplyCount(topLevel_[i].id()), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ForumComment> sorted;
  sorted.reserve(topLevel_.size());
  for (const auto& [count, position] : keyed)
    sorted.push_back(std::move(topLevel_[position]));
  topLevel_ = std::move(sorted);
}

const std::vector<ForumComment>& CommentTree::repliesOf(const std::string& commentId) const {
  auto it = replies_.find(commentId);
  return it == replies_.end() ? kNoReplies : it->second;
}

std::size_t CommentTree::totalReplyCount(const std::string& commentId) const {
  // Starts with the comment's own id, so a chain of replies that leads back to it ends there.
  std::set<std::string> seen{commentId};
  return totalReplyCount(commentId, seen);
}

std::size_t CommentTree::totalReplyCount(const std::string& commentId,
                                         std::set<std::string>& seen) const {
  std::size_t total = 0;
  for (const ForumComment& reply : repliesOf(commentId)) {
    ++total;
    // A reply is counted each time it is met, but its own replies are followed only once per id,
    // which ends the recursion on circular parents. If A has replies B and C, and B has D, the
    // total for A is B + D + C = 3.
    if (seen.insert(reply.id()).second)
      total += totalReplyCount(reply.id(), seen);
  }
  return total;
}

std::vector<std::string> CommentTree::allIds() const {
  std::vector<std::string> ids;
  ids.reserve(count_);
  for (const ForumComment& comment : topLevel_)
    ids.push_back(comment.id());
  for (const std::string& parent : parentOrder_)
    for (const ForumComment& reply : replies_.at(parent))
      ids.push_back(reply.id());
  return ids;
}

// The pointer leads into the tree's own lists, so it must not be used after the tree is destroyed
// or assigned anew. The search is linear over all comments.
const ForumComment* CommentTree::find(const std::string& commentId) const {
  for (const ForumComment& comment : topLevel_)
    if (comment.id() == commentId)
      return &comment;
  for (const std::string& parent : parentOrder_)
    for (const ForumComment& reply : replies_.at(parent))
      if (reply.id() == commentId)
        return &reply;
  return nullptr;
}

bool CommentTree::updateVotes(const std::string& commentId, std::int64_t upvotes,
                              std::int64_t downvotes, std::int64_t score) {
  auto replaceIn = [&](std::vector<ForumComment>& list) {
    for (ForumComment& comment : list) {
      if (comment.id() != commentId)
        continue;
      // Assigned in place, so the comment keeps its position and pointers to it stay valid and see
      // the new counts. The order isn't worked out again.
      comment = comment.copyWith({.upvotes = upvotes, .downvotes = downvotes, .score = score});
      return true;
    }
    return false;
  };
  if (replaceIn(topLevel_))
    return true;
  for (const std::string& parent : parentOrder_)
    if (replaceIn(replies_.at(parent)))
      return true;
  return false;
}

int indentDepth(int treeDepth) {
  return std::clamp(treeDepth, 0, 4);
}

int indentMargin(int treeDepth) {
  return 16 * indentDepth(treeDepth);
}

std::optional<int> threadColourIndex(int treeDepth) {
  const int depth = indentDepth(treeDepth);
  if (depth < 1)
    return std::nullopt;
  // The depth is already held to 1 to 4 here: tree depth 1 gives 1, and tree depth 6 gives 4.
  return depth % 5;
}

bool offersReply(const ForumComment& comment) {
  return comment.depth().value_or(0) < 3;
}

std::int64_t replyDepthFor(const ForumComment& comment) {
  // A comment without a stored depth counts as 0, so its reply gets 1. Where offersReply holds,
  // the result is at most 3.
  return comment.depth().value_or(0) + 1;
}

std::string directRepliesText(std::size_t count) {
  if (count == 0)
    return {};
  return "(" + std::to_string(count) + (count == 1 ? " reply)" : " replies)");
}

std::string sortLabel(const std::string& sortBy) {
  if (sortBy == "best")
    return "Best";
  if (sortBy == "discussed")
    return "Most Discussed";
  // Any other key, an unknown one included, reads as "New".
  return "New";
}

}  // namespace ov
