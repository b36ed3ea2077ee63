#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ov::text {

// A moment in time with microsecond precision.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// A moment and whether it is kept in UTC or in local time; the flag only decides how the
// moment is written back.
struct DateTime {
  Instant instant;
  bool isUtc = true;

  bool operator==(const DateTime&) const = default;
};

// Reads ISO-8601 date-times, AWSDateTime included: "2024-03-05", "2024-03-05T14:07:09Z",
// "2024-03-05 14:07:09.123456+02:00", "20240305T140709", "+012024-03-05T00:00Z". Fractions beyond
// microseconds are cut off. With "Z" or an offset the result is UTC; without one the text is a
// local time in `zoneId` (an IANA id; empty: the system's zone) and so is the result.
// Anything else, an impossible date or time included, gives nullopt.
std::optional<DateTime> parseIsoDateTime(std::string_view text, std::string_view zoneId = {});

// "2024-03-05T14:07:09.120Z" for UTC, "2024-03-05T16:07:09.120" in local time (`zoneId` as
// above); microseconds are written only when they are not zero ("...09.120450Z"). Years outside
// 0 to 9999 take a sign and six digits.
std::string formatIsoDateTime(const DateTime& value, std::string_view zoneId = {});

}  // namespace ov::text
