#include "platform/text/iso_date_time.h"

#include <cstdio>
#include <cstdlib>

#include "platform/text/icu_support.h"

namespace ov::text {
namespace {

using namespace std::chrono;

// Keeps microseconds since 1970 inside 64 bits.
constexpr int kMaxYear = 270000;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool peekDigit() const { return !atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

  bool take(char c) {
    if (peek() != c || atEnd())
      return false;
    ++pos_;
    return true;
  }

  // Exactly `count` digits.
  std::optional<int> number(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (!peekDigit())
        return std::nullopt;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }

  // One or more digits, as microseconds ("5" -> 500000); digits past the sixth are dropped.
  std::optional<int> fraction() {
    if (!peekDigit())
      return std::nullopt;
    int value = 0, count = 0;
    for (; peekDigit(); ++pos_, ++count) {
      if (count < 6)
        value = value * 10 + (text_[pos_] - '0');
    }
    for (; count < 6; ++count)
      value *= 10;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Fields {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, micros = 0;
  std::optional<int> offsetMinutes;  // set when the text names UTC or an offset
};

// Two digits, with or without the colon before them.
std::optional<int> timePart(Cursor& in) {
  const bool colon = in.take(':');
  if (!colon && !in.peekDigit())
    return std::nullopt;
  return in.number(2);
}

std::optional<Fields> readFields(std::string_view text) {
  Cursor in(text);
  Fields f;
  const char sign = in.peek();
  if (sign == '+' || sign == '-') {
    in.take(sign);
    const auto year = in.number(6);
    if (!year)
      return std::nullopt;
    f.year = sign == '-' ? -*year : *year;
  } else {
    const auto year = in.number(4);
    if (!year)
      return std::nullopt;
    f.year = *year;
  }
  const bool extended = in.take('-');
  const auto month = in.number(2);
  if (!month || (extended && !in.take('-')))
    return std::nullopt;
  const auto day = in.number(2);
  if (!day)
    return std::nullopt;
  f.month = *month;
  f.day = *day;
  if (in.atEnd())
    return f;

  if (!in.take('T') && !in.take('t') && !in.take(' '))
    return std::nullopt;
  const auto hour = in.number(2);
  if (!hour)
    return std::nullopt;
  f.hour = *hour;
  if (in.peek() == ':' || in.peekDigit()) {
    const auto minute = timePart(in);
    if (!minute)
      return std::nullopt;
    f.minute = *minute;
    if (in.peek() == ':' || in.peekDigit()) {
      const auto second = timePart(in);
      if (!second)
        return std::nullopt;
      f.second = *second;
      if (in.take('.') || in.take(',')) {
        const auto micros = in.fraction();
        if (!micros)
          return std::nullopt;
        f.micros = *micros;
      }
    }
  }

  if (in.take('Z') || in.take('z')) {
    f.offsetMinutes = 0;
  } else if (in.peek() == '+' || in.peek() == '-') {
    const int direction = in.peek() == '-' ? -1 : 1;
    in.take(in.peek());
    const auto hours = in.number(2);
    if (!hours || *hours > 23)
      return std::nullopt;
    int minutes = 0;
    if (in.peek() == ':' || in.peekDigit()) {
      const auto part = timePart(in);
      if (!part || *part > 59)
        return std::nullopt;
      minutes = *part;
    }
    f.offsetMinutes = direction * (*hours * 60 + minutes);
  }
  if (!in.atEnd())
    return std::nullopt;
  return f;
}

// Offset of local time from UTC in `zone`, in milliseconds, at a UTC or a local moment.
std::int64_t zoneOffsetMs(const icu::TimeZone& zone, std::int64_t ms, bool ofLocalTime) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(static_cast<UDate>(ms), ofLocalTime, raw, dst, status);
  checkStatus(status, "Time zone offset");
  return static_cast<std::int64_t>(raw) + dst;
}

std::int64_t floorMs(microseconds us) {
  return floor<milliseconds>(us).count();
}

std::string yearText(int year) {
  char buf[16];
  if (year >= 0 && year <= 9999) {
    std::snprintf(buf, sizeof buf, "%04d", year);
  } else if (year < 0 && year >= -9999) {
    std::snprintf(buf, sizeof buf, "-%04d", -year);
  } else {
    std::snprintf(buf, sizeof buf, "%c%06d", year < 0 ? '-' : '+', std::abs(year));
  }
  return buf;
}

}  // namespace

std::optional<DateTime> parseIsoDateTime(std::string_view text, std::string_view zoneId) {
  const auto f = readFields(text);
  if (!f || f->year > kMaxYear || f->year < -kMaxYear)
    return std::nullopt;
  const year_month_day date{year{f->year}, month{static_cast<unsigned>(f->month)},
                            day{static_cast<unsigned>(f->day)}};
  if (!date.ok() || f->hour > 23 || f->minute > 59 || f->second > 59)
    return std::nullopt;

  const Instant wall = Instant(sys_days(date)) + hours(f->hour) + minutes(f->minute) +
                       seconds(f->second) + microseconds(f->micros);
  if (f->offsetMinutes)
    return DateTime{wall - minutes(*f->offsetMinutes), true};
  const auto zone = makeTimeZone(zoneId);
  const std::int64_t offset = zoneOffsetMs(*zone, floorMs(wall.time_since_epoch()), true);
  return DateTime{wall - milliseconds(offset), false};
}

std::string formatIsoDateTime(const DateTime& value, std::string_view zoneId) {
  Instant wall = value.instant;
  if (!value.isUtc) {
    const auto zone = makeTimeZone(zoneId);
    wall += milliseconds(zoneOffsetMs(*zone, floorMs(value.instant.time_since_epoch()), false));
  }
  const sys_days days = floor<std::chrono::days>(wall);
  const year_month_day date(days);
  const hh_mm_ss<microseconds> time(wall - days);
  const auto micros = time.subseconds().count();

  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02u-%02uT%02d:%02d:%02d.%03d",
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(micros / 1000));
  std::string out = yearText(static_cast<int>(date.year())) + buf;
  if (micros % 1000 != 0) {
    std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(micros % 1000));
    out += buf;
  }
  if (value.isUtc)
    out += 'Z';
  return out;
}

}  // namespace ov::text
