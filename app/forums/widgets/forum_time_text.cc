/*
 * Turns the age of a post into short words and its moment into a date. wordsOf supplies the
 * suffixes and the year and month limits for a screen, and forumTimeAgo picks the largest unit
 * that applies, so its tests must run from years down to minutes.
 */
#include "app/forums/widgets/forum_time_text.h"

#include "platform/text/date_format.h"

namespace ov {

namespace {

struct AgeWords {
  const char* years;
  const char* months;
  const char* days;
  const char* hours;
  const char* minutes;
  const char* now;
  // The post screen and the home screen take a year and a month only past 365 and 30 days.
  bool inclusiveYearAndMonth;
};

AgeWords wordsOf(ForumAgeStyle style) {
  switch (style) {
    case ForumAgeStyle::categoryList:
      return {"y ago", "mo ago", "d ago", "h ago", "m ago", "Just now", false};
    case ForumAgeStyle::postRow:
      return {"y", "mo", "d", "h", "m", "now", false};
    case ForumAgeStyle::thread:
      return {"y ago", "mo ago", "d ago", "h ago", "m ago", "just now", false};
    case ForumAgeStyle::profile:
      break;
  }
  // Serves the profile style, and gives a value outside the enum a result too.
  return {"y ago", "mo ago", "d ago", "h ago", "m ago", "just now", true};
}

}  // namespace

std::string forumTimeAgo(std::chrono::system_clock::duration elapsed, ForumAgeStyle style) {
  using namespace std::chrono;
  const AgeWords words = wordsOf(style);
  // duration_cast drops fractions, so 47 hours is 1 day. A negative age leaves no count above 0
  // and falls through to the last return.
  const auto days = duration_cast<hours>(elapsed).count() / 24;
  const auto wholeHours = duration_cast<hours>(elapsed).count();
  const auto wholeMinutes = duration_cast<minutes>(elapsed).count();
  const bool years = words.inclusiveYearAndMonth ? days >= 365 : days > 365;
  const bool months = words.inclusiveYearAndMonth ? days >= 30 : days > 30;
  // A year counts as 365 days and a month as 30. At exactly 365 days the profile says "1y ago",
  // while the thread style goes on to months: 365 / 30 gives "12mo ago".
  if (years)
    return std::to_string(days / 365) + words.years;
  if (months)
    return std::to_string(days / 30) + words.months;
  if (days >= 1)
    return std::to_string(days) + words.days;
  if (wholeHours >= 1)
    return std::to_string(wholeHours) + words.hours;
  if (wholeMinutes >= 1)
    return std::to_string(wholeMinutes) + words.minutes;
  return words.now;
}

std::string forumTimeAgo(std::chrono::system_clock::time_point at,
                         std::chrono::system_clock::time_point now, ForumAgeStyle style) {
  return forumTimeAgo(now - at, style);
}

std::string forumFullDate(std::chrono::system_clock::time_point at, const std::string& zoneId) {
  // The clock's tick differs between platforms; the cast fixes it at microseconds.
  const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(at);
  return text::formatDatePattern(instant, "MMM d, y", "en", zoneId);
}

std::string lastPostAge(const std::optional<std::chrono::system_clock::time_point>& at,
                        std::chrono::system_clock::time_point now) {
  if (!at)
    return "No posts yet";
  return forumTimeAgo(*at, now, ForumAgeStyle::categoryList);
}

}  // namespace ov
