#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "app/forums/post/comment_tree.h"
#include "app/forums/post/content_actions.h"
#include "app/models/forum_vote_vote_type.h"

namespace ov {

struct AlmanixContext;

// What a comment tile shows beyond the comment, and what its controls do.
struct CommentTileParts {
  std::string authorName;
  std::string age;       // "5d ago"
  std::string fullDate;  // "Nov 3, 2026"
  bool edited = false;
  std::optional<ForumVoteVoteType> vote;
  std::vector<ContentAction> actions;
  std::function<void()> toggleFold;
  std::function<void()> openAuthor;
  std::function<void(ForumVoteVoteType)> onVote;
  std::function<void()> reply;
  std::function<void(const std::string& action)> act;
  std::function<void(const std::string& text, const std::optional<std::string>& target,
                     const std::optional<std::string>& title)>
      openLink;
};

// One line of the thread: a comment with its header, Markdown body, votes and
// Reply, or the placeholder of a deleted or removed comment; indented by its
// depth with a coloured line.
Gtk::Widget& commentTile(const CommentLine& line, const CommentTileParts& parts,
                         const AlmanixContext& almanix);

}  // namespace ov
