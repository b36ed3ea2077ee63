/*
 * Derives the letters drawn in an avatar from a profile's name or from the user id, upper-cased,
 * with "?" as the last resort.
 */
#include "app/profile/profile_initials.h"

#include <vector>

#include "platform/text/case_mapping.h"

namespace ov {

namespace {

// The first character (a whole UTF-8 sequence) of a text, upper-cased.
std::string firstUpper(std::string_view text) {
  if (text.empty())
    return {};
  const auto lead = static_cast<unsigned char>(text.front());
  // The lead byte gives the length: 0xC3, which opens "é", lies below 0xE0 and means 2 bytes. The
  // clamp after it keeps a cut-off sequence from running past the text.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size());
  return text::upperCase(text.substr(0, length), "en");
}

std::string nameOf(const std::optional<ChatUserProfile>& profile) {
  if (!profile)
    return {};
  if (profile->displayName())
    return *profile->displayName();
  return profile->username().value_or("");
}

}  // namespace

std::string userIdHandle(std::string_view userId) {
  return std::string(userId.substr(0, userId.find('@')));
}

std::string profileInitials(const std::optional<ChatUserProfile>& profile,
                            std::string_view userId) {
  const std::string name = nameOf(profile);
  std::vector<std::string_view> pieces;
  std::string_view rest = name;
  for (;;) {
    const auto space = rest.find(' ');
    const std::string_view piece = rest.substr(0, space);
    // Repeated spaces leave empty pieces, which are skipped: "ann  lee" still gives "AL".
    if (!piece.empty())
      pieces.push_back(piece);
    if (space == std::string_view::npos)
      break;
    rest = rest.substr(space + 1);
  }
  if (pieces.size() >= 2)
    return firstUpper(pieces[0]) + firstUpper(pieces[1]);
  if (pieces.size() == 1)
    return firstUpper(pieces[0]);
  return userId.empty() ? "?" : firstUpper(userId);
}

// Unlike in profileInitials, a profile without a name gives "?" here. The user id is used only
// when there is no profile, and then only if it contains '@'.
std::string avatarInitial(const std::optional<ChatUserProfile>& profile, std::string_view userId) {
  std::string name;
  if (profile)
    name = nameOf(profile);
  else if (userId.find('@') != std::string_view::npos)
    name = userIdHandle(userId);
  return name.empty() ? "?" : firstUpper(name);
}

}  // namespace ov
