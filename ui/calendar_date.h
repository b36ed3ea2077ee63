#pragma once

#include <compare>

namespace ov::ui {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the defaulted comparison.
  auto operator<=>(const CalendarDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  auto operator<=>(const TimeOfDay&) const = default;
};

int daysInMonth(int year, int month);
// The date moved into [first, last].
CalendarDate clampDate(CalendarDate date, CalendarDate first, CalendarDate last);
bool isValidDate(CalendarDate date);
// Hours and minutes brought into range, wrapping like a clock (25:70 is 02:10).
TimeOfDay normalizedTime(int hour, int minute);

}  // namespace ov::ui
