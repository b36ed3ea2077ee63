#include "platform/numeric/checked_conversion.h"

#include <cmath>

namespace ov::numeric {
namespace {

using std::chrono::system_clock;

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

std::optional<std::int64_t> wholeNumber(double value, std::int64_t low, std::int64_t high) {
  const double truncated = std::trunc(value);
  // Compared as doubles first: a cast of a double outside the 64-bit range is undefined.
  if (!std::isfinite(truncated) || truncated >= kTwoTo63 || truncated < -kTwoTo63) {
    return std::nullopt;
  }
  const auto whole = static_cast<std::int64_t>(truncated);
  if (whole < low || whole > high) {
    return std::nullopt;
  }
  return whole;
}

std::optional<double> finiteInRange(double value, double low, double high) {
  if (!std::isfinite(value) || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<system_clock::time_point> systemTimeFromSeconds(double seconds) {
  using Ticks = system_clock::duration;
  constexpr std::int64_t kTicksPerSecond = Ticks::period::den / Ticks::period::num;
  const auto whole = wholeNumber(seconds, INT64_MIN / kTicksPerSecond, INT64_MAX / kTicksPerSecond);
  if (!whole) {
    return std::nullopt;
  }
  return system_clock::time_point(std::chrono::seconds(*whole));
}

std::optional<system_clock::time_point> systemTimeOf(
    std::chrono::sys_time<std::chrono::microseconds> instant) {
  using Ticks = system_clock::duration;
  constexpr auto kMax = std::chrono::duration_cast<std::chrono::microseconds>(Ticks::max());
  constexpr auto kMin = std::chrono::duration_cast<std::chrono::microseconds>(Ticks::min());
  const auto since = instant.time_since_epoch();
  if (since > kMax || since < kMin) {
    return std::nullopt;
  }
  return system_clock::time_point(std::chrono::duration_cast<Ticks>(since));
}

std::optional<system_clock::time_point> systemTimeOfCivil(int year, unsigned month, unsigned day,
                                                          std::chrono::nanoseconds timeOfDay) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                            std::chrono::day{day}};
  if (year < kFirstClockYear || year > kLastClockYear || !date.ok() || timeOfDay < nanoseconds(0) ||
      timeOfDay >= days(1)) {
    return std::nullopt;
  }
  return system_clock::time_point(
      duration_cast<system_clock::duration>(sys_days(date).time_since_epoch() + timeOfDay));
}

}  // namespace ov::numeric
