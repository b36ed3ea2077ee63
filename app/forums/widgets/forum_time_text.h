#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ov {

// How a forum screen words the age of a post or comment; the screens differ in their thresholds
// and words.
enum class ForumAgeStyle {
  categoryList,  // "5d ago", "Just now" (the forums home screen's last post)
  postRow,       // "5d", "now" (a row of the category screen)
  thread,        // "5d ago", "just now" (the post screen)
  profile,       // "5d ago", "just now", with 365 days already a year (the forum profile)
};

// The age of something `elapsed` old; a time in the future counts as just now.
std::string forumTimeAgo(std::chrono::system_clock::duration elapsed, ForumAgeStyle style);

// The age of `at` seen from `now`.
std::string forumTimeAgo(std::chrono::system_clock::time_point at,
                         std::chrono::system_clock::time_point now, ForumAgeStyle style);

// The local date of `at` as "MMM d, y" ("Mar 5, 2024") in `zoneId` (empty: the system's zone).
std::string forumFullDate(std::chrono::system_clock::time_point at, const std::string& zoneId = {});

// A category's last post: "No posts yet" without one.
std::string lastPostAge(const std::optional<std::chrono::system_clock::time_point>& at,
                        std::chrono::system_clock::time_point now);

}  // namespace ov
