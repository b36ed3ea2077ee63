#pragma once

#include <cstdint>
#include <string>

namespace ov::text {

// Numbers for display, the same in every locale: "." as the decimal point, "," between groups
// of three digits. NaN and infinities read "NaN", "Infinity" and "-Infinity".

enum class Grouping { none, thousands };

// The shortest text that reads back as the value, never with an exponent: 2.5 -> "2.5", 3.0 -> "3".
std::string formatDecimal(double value);

// Exactly `decimals` digits after the point (0 to 20), halves rounded away from zero as the
// value is written in decimal: 2.345 -> "2.35", -0.5 -> "-1" with 0 decimals; a result of zero
// has no minus sign.
std::string formatFixed(double value, int decimals, Grouping grouping = Grouping::none);

// 1234567 -> "1,234,567".
std::string formatGrouped(std::int64_t value);

}  // namespace ov::text
