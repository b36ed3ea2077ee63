#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ov {

// The letter in a member's avatar: the name's first character in upper case, "?" without a name.
std::string forumAvatarLetter(const std::string& displayName);
// "Post" for 1, else "Posts"; likewise "Comment"/"Comments".
std::string postsLabel(std::int64_t count);
std::string commentsLabel(std::int64_t count);
// "—" without a time, else the profile's age ("1y ago") or local date ("Nov 3, 2026").
std::string profileAgo(const std::optional<std::chrono::system_clock::time_point>& at,
                       std::chrono::system_clock::time_point now);
std::string profileDate(const std::optional<std::chrono::system_clock::time_point>& at,
                        const std::string& zoneId = {});
// Below a recent post's title: the category's name when it is known, and the age, joined by
// " • ".
std::string recentPostLine(const std::optional<std::string>& categoryId,
                           const std::map<std::string, std::string>& categoryNames,
                           const std::string& age);

}  // namespace ov
