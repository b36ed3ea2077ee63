#pragma once

#include <optional>

#include "app/models/forum_vote_vote_type.h"
#include "ui/palette.h"

namespace ov::forum_colours {

// Drawn through the palette's variant rules like every colour (setWidgetCss, ui::Icon), so the
// dark theme turns their lightness over.
inline constexpr ui::Rgba kBlue = ui::Rgba::fromArgb(0xFF1565C0);
inline constexpr ui::Rgba kPink = ui::Rgba::fromArgb(0xFFD81B60);
inline constexpr ui::Rgba kUpArrow = ui::Rgba::fromArgb(0xFFE65100);

// The arrows: up orange when the user's vote is up, down blue when it is down, else grey.
ui::Rgba upArrow(std::optional<ForumVoteVoteType> vote);
ui::Rgba downArrow(std::optional<ForumVoteVoteType> vote);
// The score: orange above 0, blue below, dark grey at 0.
ui::Rgba score(long long value);
// The thread line of a reply: teal, blue, purple, orange, pink by index, at half opacity.
ui::Rgba threadLine(int index);

}  // namespace ov::forum_colours
