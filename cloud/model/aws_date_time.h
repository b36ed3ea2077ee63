#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ov {

// A date-time text that does not parse.
class DateTimeFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The back end's AWSDateTime: an instant with the zone offset it was written with.
// Text form: yyyy-MM-ddTHH:mm:ss.fffffffff followed by "Z" or the offset (+hh:mm[:ss]).
class AwsDateTime {
 public:
  using TimePoint = std::chrono::sys_time<std::chrono::nanoseconds>;

  explicit AwsDateTime(TimePoint instant, std::chrono::seconds offset = {});

  static AwsDateTime now();
  // Accepts yyyy-MM-ddTHH:mm[:ss[.f{1,9}]] with "Z" or +hh:mm[:ss]; throws DateTimeFormatError.
  static AwsDateTime parse(std::string_view text);

  TimePoint instant() const { return instant_; }
  std::chrono::seconds offset() const { return offset_; }
  std::string format() const;

  bool operator==(const AwsDateTime&) const = default;

 private:
  TimePoint instant_;
  std::chrono::seconds offset_;
};

}  // namespace ov
