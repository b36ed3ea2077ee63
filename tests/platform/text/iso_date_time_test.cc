#include "platform/text/iso_date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ov::text {
namespace {

using namespace std::chrono;

Instant utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int us = 0) {
  return Instant(sys_days(year{y} / m / d)) + hours(h) + minutes(min) + seconds(s) +
         microseconds(us);
}

TEST(IsoDateTime, ReadsTheForms) {
  struct Case {
    const char* text;
    Instant instant;
    bool isUtc;
  };
  const Case cases[] = {
      {"2024-03-05T14:07:09.120Z", utc(2024, 3, 5, 14, 7, 9, 120000), true},
      {"2024-03-05T14:07:09Z", utc(2024, 3, 5, 14, 7, 9), true},
      {"2024-03-05t14:07:09z", utc(2024, 3, 5, 14, 7, 9), true},
      {"2024-03-05 14:07:09.123456Z", utc(2024, 3, 5, 14, 7, 9, 123456), true},
      {"2024-03-05T14:07:09.1234567Z", utc(2024, 3, 5, 14, 7, 9, 123456), true},
      {"2024-03-05T14:07:09,5Z", utc(2024, 3, 5, 14, 7, 9, 500000), true},
      {"2024-03-05T14:07:09+02:00", utc(2024, 3, 5, 12, 7, 9), true},
      {"2024-03-05T01:07:09-0530", utc(2024, 3, 5, 6, 37, 9), true},
      {"2024-03-05T14:07Z", utc(2024, 3, 5, 14, 7), true},
      {"20240305T140709Z", utc(2024, 3, 5, 14, 7, 9), true},
      {"+012024-03-05T00:00:00Z", utc(12024, 3, 5), true},
      {"2024-02-29T23:59:59.999Z", utc(2024, 2, 29, 23, 59, 59, 999000), true},
      // Without a zone designator: local time, here Helsinki (UTC+2 in winter, +3 in summer).
      {"2024-03-05T14:07:09", utc(2024, 3, 5, 12, 7, 9), false},
      {"2024-07-05T14:07:09.5", utc(2024, 7, 5, 11, 7, 9, 500000), false},
      {"2024-03-05", utc(2024, 3, 4, 22), false},
  };
  for (const auto& c : cases) {
    const auto parsed = parseIsoDateTime(c.text, "Europe/Helsinki");
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->instant, c.instant) << c.text;
    EXPECT_EQ(parsed->isUtc, c.isUtc) << c.text;
  }
}

TEST(IsoDateTime, RejectsWhatIsNotADateTime) {
  for (const char* text : {"",
                           "2024",
                           "2024-03",
                           "2024-3-5",
                           "2024-03-05T",
                           "2024-03-05T1",
                           "2024-03-05T14:7",
                           "2024-13-01",
                           "2023-02-29",
                           "2024-04-31",
                           "2024-03-05T24:00:00Z",
                           "2024-03-05T14:60Z",
                           "2024-03-05T14:07:60Z",
                           "2024-03-05T14:07:09.Z",
                           "2024-03-05T14:07:09+2",
                           "2024-0305",
                           "2024-03-05T14:07:09Z ",
                           " 2024-03-05",
                           "2024-03-05X14:07",
                           "next tuesday",
                           "+999999-01-01T00:00:00Z",
                           "2024-03-05T14:07:09+24:00"}) {
    EXPECT_FALSE(parseIsoDateTime(text, "UTC").has_value()) << text;
  }
}

TEST(IsoDateTime, WritesMillisecondsAndMicrosecondsOnlyWhenSet) {
  struct Case {
    DateTime value;
    const char* text;
  };
  const Case cases[] = {
      {{utc(2024, 3, 5, 14, 7, 9), true}, "2024-03-05T14:07:09.000Z"},
      {{utc(2024, 3, 5, 14, 7, 9, 120000), true}, "2024-03-05T14:07:09.120Z"},
      {{utc(2024, 3, 5, 14, 7, 9, 120450), true}, "2024-03-05T14:07:09.120450Z"},
      {{utc(2024, 3, 5, 14, 7, 9, 1), true}, "2024-03-05T14:07:09.000001Z"},
      {{utc(2024, 3, 5, 14, 7, 9), false}, "2024-03-05T16:07:09.000"},
      {{utc(2024, 7, 5, 14, 7, 9), false}, "2024-07-05T17:07:09.000"},
      {{utc(12024, 3, 5), true}, "+012024-03-05T00:00:00.000Z"},
      {{utc(-1, 1, 1), true}, "-0001-01-01T00:00:00.000Z"},
      {{utc(1969, 12, 31, 23, 59, 59, 999999), true}, "1969-12-31T23:59:59.999999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatIsoDateTime(c.value, "Europe/Helsinki"), c.text);
  }
}

TEST(IsoDateTime, RoundTrips) {
  for (const char* text :
       {"2024-03-05T14:07:09.000Z", "2024-03-05T14:07:09.120Z", "2024-03-05T14:07:09.120450Z",
        "1999-12-31T23:59:59.999999Z", "1970-01-01T00:00:00.000Z", "1969-07-20T20:17:40.000Z",
        "2024-03-05T14:07:09.120", "2024-10-27T02:30:00.000", "2024-10-27T03:30:00.000",
        "+012024-03-05T00:00:00.000Z"}) {
    const auto parsed = parseIsoDateTime(text, "Europe/Helsinki");
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(formatIsoDateTime(*parsed, "Europe/Helsinki"), text);
  }
  // An offset is read as UTC, so it comes back written in UTC.
  const auto offset = parseIsoDateTime("2024-03-05T14:07:09.120+02:00");
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(formatIsoDateTime(*offset), "2024-03-05T12:07:09.120Z");
}

TEST(IsoDateTime, WithoutAZoneUsesTheSystemsLocalZone) {
  const char* tz = std::getenv("TZ");
  if (!tz || std::string(tz) != "Europe/Helsinki")
    GTEST_SKIP() << "needs TZ=Europe/Helsinki, as CTest sets it";
  const auto local = parseIsoDateTime("2024-03-05T14:07:09");
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->instant, utc(2024, 3, 5, 12, 7, 9));
  EXPECT_EQ(formatIsoDateTime(*local), "2024-03-05T14:07:09.000");
}

}  // namespace
}  // namespace ov::text
