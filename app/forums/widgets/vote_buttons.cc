/*
 * Shows a vote and score and reports taps, without working out the new vote itself. A tap calls
 * the handler with the arrow's type and changes nothing on screen; the owner decides what it means
 * and calls show() with the result.
 */
#include "app/forums/widgets/vote_buttons.h"

#include <cmath>

#include "app/forums/widgets/forum_colours.h"
#include "ui/accessible.h"
#include "ui/css.h"

namespace ov {

VoteButtons::VoteButtons(Gtk::Orientation orientation, int iconSize,
                         std::function<void(ForumVoteVoteType)> onVote)
    : Gtk::Box(orientation, 0),
      iconSize_(iconSize),
      upIcon_("arrow_upward", iconSize, ui::palette::kGrey),
      downIcon_("arrow_downward", iconSize, ui::palette::kGrey) {
  for (Gtk::Button* button : {&up_, &down_}) {
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_halign(Gtk::ALIGN_CENTER);
    button->set_valign(Gtk::ALIGN_CENTER);
    ui::setWidgetCss(*button, "padding: 2px; min-height: 0; min-width: 0;");
  }
  up_.add(upIcon_);
  down_.add(downIcon_);
  // A minimum, not a limit: one-digit and two-digit scores take the same room, and longer ones
  // widen the label.
  score_.set_width_chars(2);
  up_.signal_clicked().connect([onVote] { onVote(ForumVoteVoteType::UPVOTE); });
  down_.signal_clicked().connect([onVote] { onVote(ForumVoteVoteType::DOWNVOTE); });
  pack_start(up_, Gtk::PACK_SHRINK);
  pack_start(score_, Gtk::PACK_SHRINK);
  pack_start(down_, Gtk::PACK_SHRINK);
  // Gives the arrows and the score their first colours, text and accessible names, so the widget
  // is complete before the owner's first call.
  show(std::nullopt, 0);
}

// Hides Gtk::Widget::show() by name, so that one is reached through a base class reference.
void VoteButtons::show(std::optional<ForumVoteVoteType> vote, std::int64_t score) {
  upIcon_.setColor(forum_colours::upArrow(vote));
  downIcon_.setColor(forum_colours::downArrow(vote));
  score_.set_text(std::to_string(score));
  // The score scales with the arrows: an icon size of 22 gives 15.4, rounded to 15px.
  const int fontSize = static_cast<int>(std::lround(iconSize_ * 0.7));
  ui::setWidgetCss(score_, "font-weight: bold; font-size: " + std::to_string(fontSize) +
                               "px; color: " + forum_colours::score(score).css() + ";");
  // An empty optional equals neither vote type, so without a vote both arrows get their plain
  // names.
  ui::nameIconControl(up_,
                      vote == ForumVoteVoteType::UPVOTE ? "Upvoted, tap to withdraw" : "Upvote");
  ui::nameIconControl(
      down_, vote == ForumVoteVoteType::DOWNVOTE ? "Downvoted, tap to withdraw" : "Downvote");
  ui::setAccessibleName(score_, "Score " + std::to_string(score));
}

}  // namespace ov
