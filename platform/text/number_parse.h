#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ov::text {

// Numbers in data, read the same in every locale: "." is the decimal point whatever LC_NUMERIC
// says (GTK sets it from the environment, and strtod follows it). The whole text must be the
// number, an optional "+" or "-" first; no blanks, no grouping.

// "2.5", "-3", "+1e-3", ".5", "5." -> the value; nullopt for "2,5", "", " 1", "inf", "nan",
// "1e999".
std::optional<double> parseDouble(std::string_view text);

// "42", "-7", "+3" -> the value; nullopt for "4.0", "", "0x1F" and anything out of range.
std::optional<std::int64_t> parseInteger(std::string_view text);

}  // namespace ov::text
