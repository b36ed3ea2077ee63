/*
 * Pins how the time since a post is worded. One function turns an elapsed time into text in one of
 * four styles, which differ in their wording and in where days become months or years; the others
 * word the last post of a category and write a full date in a given time zone. Most rows sit on or
 * next to a threshold, where a change of comparison would show.
 */
#include "app/forums/widgets/forum_time_text.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

struct AgeCase {
  // May be negative, as when a time stamp is ahead of the local clock; the thread style words that
  // as "just now".
  std::chrono::system_clock::duration elapsed;
  ForumAgeStyle style;
  std::string expected;
};

TEST(ForumTimeTextTest, EachScreenWordsAgesByItsOwnThresholds) {
  // Units are cut down, not rounded: 365 days in thread style are 365 / 30 = 12 months, 3 h 59 min
  // stay 3 hours, and 800 days are 2 years.
  const std::vector<AgeCase> cases = {
      // The post screen: a year only past 365 days, a month only past 30.
      {days(365), ForumAgeStyle::thread, "12mo ago"},
      {days(366), ForumAgeStyle::thread, "1y ago"},
      {days(31), ForumAgeStyle::thread, "1mo ago"},
      {days(30), ForumAgeStyle::thread, "30d ago"},
      {59s, ForumAgeStyle::thread, "just now"},
      {-5min, ForumAgeStyle::thread, "just now"},
      {3h + 59min, ForumAgeStyle::thread, "3h ago"},
      // The forum profile: 365 days are already a year, 30 days a month.
      {days(365), ForumAgeStyle::profile, "1y ago"},
      {days(30), ForumAgeStyle::profile, "1mo ago"},
      {days(29), ForumAgeStyle::profile, "29d ago"},
      {2min, ForumAgeStyle::profile, "2m ago"},
      // The home screen's last post.
      {days(45), ForumAgeStyle::categoryList, "1mo ago"},
      {days(400), ForumAgeStyle::categoryList, "1y ago"},
      {59s, ForumAgeStyle::categoryList, "Just now"},
      {61s, ForumAgeStyle::categoryList, "1m ago"},
      // The category screen's rows.
      {2h, ForumAgeStyle::postRow, "2h"},
      {30s, ForumAgeStyle::postRow, "now"},
      {days(800), ForumAgeStyle::postRow, "2y"},
      {days(1), ForumAgeStyle::postRow, "1d"},
  };
  for (const AgeCase& c : cases)
    EXPECT_EQ(forumTimeAgo(c.elapsed, c.style), c.expected)
        << std::chrono::duration_cast<std::chrono::seconds>(c.elapsed).count() << "s";
}

TEST(ForumTimeTextTest, LastPostAgeSaysWhenThereIsNone) {
  // A fixed present keeps the result independent of the machine's clock.
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  EXPECT_EQ(lastPostAge(std::nullopt, now), "No posts yet");
  // 45 days give the same text as the categoryList style in the table above.
  EXPECT_EQ(lastPostAge(now - days(45), now), "1mo ago");
}

TEST(ForumTimeTextTest, FullDateIsLocalAbbreviatedMonthDayYear) {
  // 2026-11-03 23:30 UTC is already Nov 4 in Tokyo.
  const auto at = std::chrono::sys_days(std::chrono::year(2026) / 11 / 3) + 23h + 30min;
  EXPECT_EQ(forumFullDate(at, "UTC"), "Nov 3, 2026");
  // Tokyo is nine hours ahead of UTC, so 23:30 becomes 08:30 on the next day.
  EXPECT_EQ(forumFullDate(at, "Asia/Tokyo"), "Nov 4, 2026");
}

}  // namespace
}  // namespace ov
