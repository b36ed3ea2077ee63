#include "ui/calendar_date.h"

namespace ov::ui {

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValidDate(CalendarDate date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

CalendarDate clampDate(CalendarDate date, CalendarDate first, CalendarDate last) {
  if (last < first)
    last = first;
  if (date < first)
    return first;
  if (last < date)
    return last;
  return date;
}

TimeOfDay normalizedTime(int hour, int minute) {
  int total = (hour * 60 + minute) % (24 * 60);
  if (total < 0)
    total += 24 * 60;
  return {total / 60, total % 60};
}

}  // namespace ov::ui
