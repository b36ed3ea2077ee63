#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/models/forum_vote_vote_type.h"
#include "ui/icon.h"

namespace ov {

// An up arrow, the score and a down arrow, coloured by the user's vote; both arrows are always
// enabled (the same tap again withdraws a vote).
class VoteButtons : public Gtk::Box {
 public:
  VoteButtons(Gtk::Orientation orientation, int iconSize,
              std::function<void(ForumVoteVoteType)> onVote);

  void show(std::optional<ForumVoteVoteType> vote, std::int64_t score);

  Gtk::Button& upButton() { return up_; }
  Gtk::Button& downButton() { return down_; }
  Gtk::Label& scoreLabel() { return score_; }

 private:
  int iconSize_;
  Gtk::Button up_;
  ui::Icon upIcon_;
  Gtk::Label score_;
  Gtk::Button down_;
  ui::Icon downIcon_;
};

}  // namespace ov
