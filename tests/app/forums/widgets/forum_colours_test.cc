/*
 * Checks forum colours in two ways: by measured contrast against the page in the light and dark
 * themes, and by which colour is picked for a given vote or thread depth. The contrast test needs
 * no fixed colour values, so a shade may change as long as it stays readable.
 */
#include "app/forums/widgets/forum_colours.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(ForumColoursTest, VoteTextReadsOnAPageInBothThemes) {
  for (ui::ThemeVariant variant : {ui::ThemeVariant::light, ui::ThemeVariant::dark}) {
    // The page colour goes through the same theme mapping as the text, so dark text colours are
    // measured against the dark page.
    const ui::Rgba page = ui::forVariant(ui::palette::kWhite, variant);
    // One negative, one zero and one positive score, each held to 4.5:1, the usual minimum for
    // normal text.
    for (long long score : {-2LL, 0LL, 5LL})
      EXPECT_GE(ui::contrastRatio(ui::forVariant(forum_colours::score(score), variant), page), 4.5)
          << score << (variant == ui::ThemeVariant::dark ? " dark" : " light");
    // Arrows are graphics: 3:1.
    EXPECT_GE(ui::contrastRatio(
                  ui::forVariant(forum_colours::upArrow(ForumVoteVoteType::UPVOTE), variant), page),
              3.0);
    EXPECT_GE(
        ui::contrastRatio(
            ui::forVariant(forum_colours::downArrow(ForumVoteVoteType::DOWNVOTE), variant), page),
        3.0);
  }
}

TEST(ForumColoursTest, ArrowsShowTheUsersVote) {
  EXPECT_EQ(forum_colours::upArrow(ForumVoteVoteType::UPVOTE), forum_colours::kUpArrow);
  EXPECT_EQ(forum_colours::upArrow(ForumVoteVoteType::DOWNVOTE), ui::palette::kGrey);
  EXPECT_EQ(forum_colours::downArrow(ForumVoteVoteType::DOWNVOTE), forum_colours::kBlue);
  // Without a vote the arrow is grey, just as it is for the opposite vote.
  EXPECT_EQ(forum_colours::downArrow(std::nullopt), ui::palette::kGrey);
  // The thread line of depth 4 (and deeper) is pink, half opaque.
  EXPECT_EQ(forum_colours::threadLine(4), forum_colours::kPink.withAlpha(0.5));
  EXPECT_EQ(forum_colours::threadLine(1), forum_colours::kBlue.withAlpha(0.5));
}

}  // namespace
}  // namespace ov
