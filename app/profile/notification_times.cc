/*
 * Converts times between the record's text, TimeOfDay and the 12-hour text on screen.
 */
#include "app/profile/notification_times.h"

#include <charconv>
#include <cstdio>

namespace ov {

namespace {

int integerOf(std::string_view piece) {
  int value = 0;
  // from_chars stops at the first character that does not fit, so the end check is what makes "8a"
  // count as 0 and not 8.
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (error != std::errc() || end != piece.data() + piece.size() || piece.empty())
    return 0;
  return value;
}

}  // namespace

TimeOfDay parseStoredTime(std::string_view text) {
  const auto colon = text.find(':');
  const std::string_view hour = text.substr(0, colon);
  std::string_view minute;
  if (colon != std::string_view::npos) {
    minute = text.substr(colon + 1);
    // Cuts off anything after a second colon: "22:30:15" leaves "30".
    minute = minute.substr(0, minute.find(':'));
  }
  return TimeOfDay{integerOf(hour), integerOf(minute)};
}

std::string storedTimeText(TimeOfDay time) {
  char out[16];
  std::snprintf(out, sizeof out, "%02d:%02d", time.hour, time.minute);
  return out;
}

std::string shownTimeText(TimeOfDay time) {
  // Hours 0 and 12 both show as 12, while 13 shows as 01.
  const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char out[24];
  std::snprintf(out, sizeof out, "%02d:%02d %s", hour, time.minute, time.hour < 12 ? "AM" : "PM");
  return out;
}

}  // namespace ov
