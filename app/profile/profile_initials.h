#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/models/chat_user_profile.h"

namespace ov {

// The part of a chat user id before the first "@" (the whole id without one).
std::string userIdHandle(std::string_view userId);

// The initials of a profile's picture: of its display name (even when empty), else its user
// name: the first letters of the first two pieces split at single spaces, upper-cased; pieces
// that are empty are skipped, and a name with no letter at all falls back to the id's first
// letter, or "?".
std::string profileInitials(const std::optional<ChatUserProfile>& profile, std::string_view userId);

// The one letter of a small avatar: of the display name (even when empty), else the user name,
// else (without a profile) the id's handle when it holds an "@"; "?" when that is empty.
std::string avatarInitial(const std::optional<ChatUserProfile>& profile, std::string_view userId);

}  // namespace ov
