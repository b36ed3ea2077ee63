/*
 * Picks forum colours from the user's vote, the score's sign or a reply's index; a missing vote
 * equals neither vote type and so gives grey arrows.
 */
#include "app/forums/widgets/forum_colours.h"

#include <array>

namespace ov::forum_colours {

ui::Rgba upArrow(std::optional<ForumVoteVoteType> vote) {
  return vote == ForumVoteVoteType::UPVOTE ? kUpArrow : ui::palette::kGrey;
}

ui::Rgba downArrow(std::optional<ForumVoteVoteType> vote) {
  return vote == ForumVoteVoteType::DOWNVOTE ? kBlue : ui::palette::kGrey;
}

ui::Rgba score(long long value) {
  if (value > 0)
    return ui::palette::kOrangeDark;
  if (value < 0)
    return kBlue;
  return ui::palette::kTextGrey;
}

ui::Rgba threadLine(int index) {
  static constexpr std::array<ui::Rgba, 5> kLines{
      ui::palette::kTeal, kBlue, ui::palette::kDeepPurple, ui::palette::kOrange, kPink};
  // The index wraps round: 7 % 5 is 2, purple. The unsigned cast keeps a negative index inside the
  // array.
  return kLines[static_cast<std::size_t>(index) % kLines.size()].withAlpha(0.5);
}

}  // namespace ov::forum_colours
