#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "app/forums/category/tag_filter.h"
#include "app/models/forum_post.h"
#include "app/models/forum_vote_vote_type.h"

namespace ov {

class VoteButtons;

// One post of a category's list: vote arrows, title with pin and lock marks, author, age,
// comment and view counts, and up to three tags.
class PostRow : public Gtk::Box {
 public:
  struct Shown {
    std::optional<ForumVoteVoteType> vote;
    std::string authorName;
    std::string age;
  };
  struct Actions {
    std::function<void(const ForumPost&)> open;
    std::function<void(const ForumPost&, ForumVoteVoteType)> vote;
    std::function<void(const ForumPost&, const std::string& authorName)> openAuthor;
    std::function<void(const std::string& tag)> toggleTag;
  };

  PostRow(const ForumPost& post, const Shown& shown, const TagSelection& selected,
          const Actions& actions);

  const std::string& postId() const { return postId_; }
  Gtk::Button& openButton() { return *open_; }
  VoteButtons& votes() { return *votes_; }

 private:
  std::string postId_;
  Gtk::Button* open_ = nullptr;
  VoteButtons* votes_ = nullptr;
};

}  // namespace ov
