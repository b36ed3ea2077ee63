#pragma once

#include <string>
#include <string_view>

namespace ov {

// A time of day on the 24-hour clock.
struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  bool operator==(const TimeOfDay&) const = default;
};

// "22:00" -> 22:00; a piece that is missing or not an integer counts as 0 ("8" -> 08:00,
// "xx:30" -> 00:30).
TimeOfDay parseStoredTime(std::string_view text);
// "07:00": two digits each, 24-hour clock, as the record keeps it.
std::string storedTimeText(TimeOfDay time);
// "07:00 AM", "12:00 PM" (noon), "12:00 AM" (midnight): as the screen shows it.
std::string shownTimeText(TimeOfDay time);

}  // namespace ov
