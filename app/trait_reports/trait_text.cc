/*
 * Reads table cells as text or numbers, giving none or an empty string instead of failing when a
 * cell is missing or malformed.
 */
#include "app/trait_reports/trait_text.h"

#include <charconv>
#include <cmath>

#include "platform/text/trim.h"

namespace ov::trait_text {

bool isBlank(std::string_view text) {
  return text::trim(text).empty();
}

std::optional<double> parseNumber(std::string_view input) {
  std::string_view digits = text::trim(input);
  // std::from_chars does not accept a leading plus, so it is dropped here; a second sign, as in
  // "+-5", is refused.
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-') || digits.starts_with('+'))
      return std::nullopt;
  }
  if (digits.empty())
    return std::nullopt;
  double value = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, value);
  // The whole text must be used up, so "0.8mg" is refused, as are "inf" and "nan", which
  // from_chars accepts.
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<std::string> optFieldText(const json::Json& row, std::string_view key) {
  if (!row.is_object())
    return std::nullopt;
  const auto found = row.find(std::string(key));
  if (found == row.end() || found->is_null())
    return std::nullopt;
  return json::textOf(*found);
}

std::string fieldText(const json::Json& row, std::string_view key) {
  return optFieldText(row, key).value_or("");
}

}  // namespace ov::trait_text
