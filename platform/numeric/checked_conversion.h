#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ov::numeric {

// Conversions of numbers and dates that come from outside. Each gives nullopt when the value is not
// finite or does not fit, never a wrapped or undefined result; the caller then raises its own
// error.

// `value` with its fraction dropped, when it is finite and within [low, high].
std::optional<std::int64_t> wholeNumber(double value, std::int64_t low = INT64_MIN,
                                        std::int64_t high = INT64_MAX);

// `value` when it is finite and within [low, high].
std::optional<double> finiteInRange(double value, double low, double high);

// The system clock counts nanoseconds in 64 bits: it holds the years 1678 to 2261 in full.
inline constexpr int kFirstClockYear = 1678;
inline constexpr int kLastClockYear = 2261;

// Seconds since 1970 as a system-clock time (fraction dropped).
std::optional<std::chrono::system_clock::time_point> systemTimeFromSeconds(double seconds);

// A moment of finer or coarser precision as a system-clock time.
std::optional<std::chrono::system_clock::time_point> systemTimeOf(
    std::chrono::sys_time<std::chrono::microseconds> instant);

// A civil date and time of day (local, before any offset) as a system-clock time; nullopt for a
// year outside kFirstClockYear..kLastClockYear or an impossible date.
std::optional<std::chrono::system_clock::time_point> systemTimeOfCivil(
    int year, unsigned month, unsigned day, std::chrono::nanoseconds timeOfDay);

}  // namespace ov::numeric
