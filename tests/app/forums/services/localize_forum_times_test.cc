/*
 * Checks that each UTC time in a server text becomes a short local time, while other text, other
 * zones and impossible dates pass through unchanged.
 */
#include "app/forums/services/localize_forum_times.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(LocalizeForumTimesTest, ServerTimesBecomeLocalTimesAndTheRestStays) {
  const struct {
    const char* text;
    const char* zone;
    const char* expected;
  } cases[] = {
      {"Muted until 2026-11-03 14:05 UTC.", "UTC", "Muted until Nov 3, 2:05 PM."},
      {"Muted until 2026-11-03 14:05 UTC.", "Europe/Berlin", "Muted until Nov 3, 3:05 PM."},
      {"2026-11-03 23:30 UTC", "America/New_York", "Nov 3, 6:30 PM"},
      {"from 2026-01-01 00:00 UTC to 2026-01-02 09:15 UTC", "UTC",
       "from Jan 1, 12:00 AM to Jan 2, 9:15 AM"},
      {"2026-11-03 14:05 CET stays", "UTC", "2026-11-03 14:05 CET stays"},
      {"2026-13-03 14:05 UTC is no date", "UTC", "2026-13-03 14:05 UTC is no date"},
      {"no time here", "UTC", "no time here"},
      {"", "UTC", ""},
  };
  // Half past eleven at night UTC is 6:30 PM in New York, five hours behind in November; month 13
  // stays as written.
  for (const auto& c : cases)
    EXPECT_EQ(localizeForumTimes(c.text, "en", c.zone), c.expected) << c.text << " in " << c.zone;
}

}  // namespace
}  // namespace ov
