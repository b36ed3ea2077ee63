#pragma once

#include <optional>
#include <string_view>

namespace ov::pgx {

// A decimal integer with an optional sign, trimmed; missing for empty text and for anything
// else that is not one (or does not fit).
std::optional<int> parseLenientInt(std::string_view text);

// Whether `text` (already trimmed) is a decimal number: optional sign, digits with an optional
// fraction, optional exponent.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace ov::pgx
