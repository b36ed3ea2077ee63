#include "cloud/model/aws_date_time.h"

#include <cstdio>
#include <cstdlib>

#include "platform/numeric/checked_conversion.h"

namespace ov {

namespace {

using namespace std::chrono;

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  bool accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // Exactly `count` digits.
  bool digits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') {
        return false;
      }
      value = value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }
  // One to nine digits of a fraction, as nanoseconds.
  bool fraction(long& nanos) {
    int count = 0;
    nanos = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (++count > 9) {
        return false;
      }
      nanos = nanos * 10 + (text_[pos_++] - '0');
    }
    for (int i = count; i < 9; ++i) {
      nanos *= 10;
    }
    return count > 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

[[noreturn]] void fail(std::string_view text) {
  throw DateTimeFormatError("Invalid AWSDateTime: " + std::string(text));
}

}  // namespace

AwsDateTime::AwsDateTime(TimePoint instant, std::chrono::seconds offset)
    : instant_(instant), offset_(offset) {}

AwsDateTime AwsDateTime::now() {
  return AwsDateTime(time_point_cast<nanoseconds>(system_clock::now()));
}

AwsDateTime AwsDateTime::parse(std::string_view text) {
  Scanner in(text);
  int y, mo, d, h, mi, s = 0;
  long nanos = 0;
  if (!in.digits(4, y) || !in.accept('-') || !in.digits(2, mo) || !in.accept('-') ||
      !in.digits(2, d) || !in.accept('T') || !in.digits(2, h) || !in.accept(':') ||
      !in.digits(2, mi)) {
    fail(text);
  }
  if (in.accept(':')) {
    if (!in.digits(2, s) || (in.accept('.') && !in.fraction(nanos))) {
      fail(text);
    }
  }
  int offsetSeconds = 0;
  if (!in.accept('Z')) {
    int sign = in.peek() == '-' ? -1 : 1;
    int oh, om, os = 0;
    if (!(in.accept('+') || in.accept('-')) || !in.digits(2, oh) || !in.accept(':') ||
        !in.digits(2, om) || (in.accept(':') && !in.digits(2, os)) || oh > 23 || om > 59 ||
        os > 59) {
      fail(text);
    }
    offsetSeconds = sign * (oh * 3600 + om * 60 + os);
  }
  if (!in.atEnd() || h > 23 || mi > 59 || s > 59) {
    fail(text);
  }
  const auto local =
      numeric::systemTimeOfCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d),
                                 hours(h) + minutes(mi) + seconds(s) + nanoseconds(nanos));
  if (!local) {
    fail(text);
  }
  return AwsDateTime(time_point_cast<nanoseconds>(*local) - seconds(offsetSeconds),
                     seconds(offsetSeconds));
}

std::string AwsDateTime::format() const {
  auto local = instant_ + offset_;
  auto day = floor<days>(local);
  year_month_day date{day};
  hh_mm_ss<nanoseconds> time{local - day};
  char buffer[64];
  int length = std::snprintf(
      buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%09lld", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
      static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
  std::string result(buffer, static_cast<std::size_t>(length));
  if (offset_ == seconds::zero()) {
    return result + "Z";
  }
  long total = std::labs(offset_.count());
  length = std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld", offset_.count() < 0 ? '-' : '+',
                         total / 3600, total / 60 % 60);
  result.append(buffer, static_cast<std::size_t>(length));
  if (total % 60 != 0) {
    length = std::snprintf(buffer, sizeof buffer, ":%02ld", total % 60);
    result.append(buffer, static_cast<std::size_t>(length));
  }
  return result;
}

}  // namespace ov
