/*
 * Turns the values of a forum profile into the short texts shown on its page. The functions keep
 * no state and know no widgets; a missing time becomes a dash, and a missing category is left out.
 */
#include "app/forums/profile/forum_profile_texts.h"

#include "app/forums/widgets/forum_time_text.h"
#include "platform/text/case_mapping.h"

namespace ov {

namespace {

constexpr const char* kNoValue = "—";

// The first character of UTF-8 text (a malformed lead byte counts alone).
std::string firstCharacter(const std::string& text) {
  // In UTF-8 the bytes after the lead byte have the form 10xxxxxx, so masking with 0xC0 gives
  // 0x80. For "é", bytes C3 A9, the loop moves length from 1 to 2 and both are kept.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    ++length;
  return text.substr(0, length);
}

}  // namespace

std::string forumAvatarLetter(const std::string& displayName) {
  if (displayName.empty())
    return "?";
  // The language is fixed, so the letter does not depend on the user's own.
  return text::upperCase(firstCharacter(displayName), "en");
}

std::string postsLabel(std::int64_t count) {
  return count == 1 ? "Post" : "Posts";
}

std::string commentsLabel(std::int64_t count) {
  return count == 1 ? "Comment" : "Comments";
}

std::string profileAgo(const std::optional<std::chrono::system_clock::time_point>& at,
                       std::chrono::system_clock::time_point now) {
  if (!at)
    return kNoValue;
  return forumTimeAgo(*at, now, ForumAgeStyle::profile);
}

std::string profileDate(const std::optional<std::chrono::system_clock::time_point>& at,
                        const std::string& zoneId) {
  if (!at)
    return kNoValue;
  return forumFullDate(*at, zoneId);
}

std::string recentPostLine(const std::optional<std::string>& categoryId,
                           const std::map<std::string, std::string>& categoryNames,
                           const std::string& age) {
  // An id that is not in the map is treated like no id: the line is the age alone, without a
  // separator.
  if (categoryId) {
    auto it = categoryNames.find(*categoryId);
    if (it != categoryNames.end())
      return it->second + " • " + age;
  }
  return age;
}

}  // namespace ov
