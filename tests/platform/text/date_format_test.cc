#include "platform/text/date_format.h"

#include <gtest/gtest.h>

namespace ov::text {
namespace {

// 2024-03-05 14:07:09 UTC: 16:07 in Helsinki (EET), 09:07 in New York (EST). And a moment that is
// already the next year in Helsinki but not in UTC.
const Instant kMarch = parseIsoDateTime("2024-03-05T14:07:09.120Z")->instant;
const Instant kNewYear = parseIsoDateTime("2024-12-31T22:30:00Z")->instant;

TEST(DateFormat, SkeletonsFollowTheLocale) {
  struct Case {
    const char* locale;
    const char* skeleton;
    const char* expected;
  };
  const Case cases[] = {
      {"en", "yMMMd", "Mar 5, 2024"},
      {"en", "Hm", "16:07"},
      {"en", "MMMMd", "March 5"},
      {"de", "yMMMd", "5. März 2024"},
      {"de", "MMMMd", "5. März"},
      {"fi", "yMMMd", "5. maalisk. 2024"},
      {"fi", "Hm", "16.07"},
      {"fi", "MMMMd", "5. maaliskuuta"},
      {"fr", "yMMMd", "5 mars 2024"},
      {"fr", "MMMMd", "5 mars"},
      {"pl", "yMMMd", "5 mar 2024"},
      {"pl", "MMMMd", "5 marca"},
      {"ru", "yMMMd", "5 мар. 2024\u202fг." /* narrow no-break space */},
      {"ru", "MMMMd", "5 марта"},
      {"ru", "Hm", "16:07"},
      {"en_GB", "yMMMd", "5 Mar 2024"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDateSkeleton(kMarch, c.skeleton, c.locale, "Europe/Helsinki"), c.expected)
        << c.locale << " " << c.skeleton;
  }
}

TEST(DateFormat, UsesTheLocalTimeOfTheZone) {
  EXPECT_EQ(formatDateSkeleton(kNewYear, "yMMMd", "en", "Europe/Helsinki"), "Jan 1, 2025");
  EXPECT_EQ(formatDateSkeleton(kNewYear, "yMMMd", "en", "UTC"), "Dec 31, 2024");
  EXPECT_EQ(formatDateSkeleton(kMarch, "Hm", "de", "America/New_York"), "09:07");
  // Summer time: Helsinki is three hours ahead in July.
  const Instant july = parseIsoDateTime("2024-07-01T12:00:00Z")->instant;
  EXPECT_EQ(formatDateSkeleton(july, "Hm", "en", "Europe/Helsinki"), "15:00");
}

TEST(DateFormat, FixedPatternUsesTheLocaleNames) {
  EXPECT_EQ(formatDatePattern(kMarch, "MMM d, yyyy", "en", "UTC"), "Mar 5, 2024");
  EXPECT_EQ(formatDatePattern(kNewYear, "MMM d, yyyy", "en", "Europe/Helsinki"), "Jan 1, 2025");
  EXPECT_EQ(formatDatePattern(kMarch, "MMM d, yyyy", "fr", "UTC"), "mars 5, 2024");
}

TEST(DateFormat, UnknownZoneIsAnError) {
  EXPECT_THROW(formatDateSkeleton(kMarch, "yMMMd", "en", "Mars/Olympus_Mons"),
               std::invalid_argument);
}

}  // namespace
}  // namespace ov::text
