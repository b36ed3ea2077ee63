/*
 * Flattens the comment tree into the lines the page draws, depth first, so replies follow their
 * comment: a with reply b, then c, gives a at depth 0, b at 1 and c at 0. A folded comment keeps
 * its own line while its replies are left out.
 */
#pragma once

#include <functional>

namespace ov {

template <class IsHidden>
std::vector<CommentLine> threadLines(const CommentTree& tree,
                                     const std::set<std::string>& collapsed,
                                     const IsHidden& isHidden) {
  std::vector<CommentLine> lines;
  std::set<std::string> shown;
  // A reply list that leads back to a comment already shown (a loop in bad data) ends there.
  std::function<void(const std::vector<ForumComment>&, int)> walk =
      [&](const std::vector<ForumComment>& comments, int depth) {
        for (const ForumComment& comment : comments) {
          if (!shown.insert(comment.id()).second)
            continue;
          CommentLine line;
          // Points into the tree rather than copying, so the lines must not outlive it.
          line.comment = &comment;
          line.treeDepth = depth;
          if (comment.isDeleted().value_or(false))
            line.kind = CommentLineKind::deleted;
          else if (isHidden(comment.id()))
            line.kind = CommentLineKind::removed;
          const std::vector<ForumComment>& replies = tree.repliesOf(comment.id());
          line.directReplies = replies.size();
          // Deleted and removed comments never fold, so their replies stay visible even when the
          // id is in the collapsed set.
          line.folded = line.kind == CommentLineKind::comment && collapsed.count(comment.id()) > 0;
          lines.push_back(line);
          if (!line.folded && !replies.empty())
            walk(replies, depth + 1);
        }
      };
  walk(tree.topLevel(), 0);
  return lines;
}

}  // namespace ov
