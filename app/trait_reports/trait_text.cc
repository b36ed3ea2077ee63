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
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace ov::trait_text
