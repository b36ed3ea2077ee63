/*
 * Turns table text into numbers, answering nothing instead of a partial value when the text is not
 * wholly a number. Both parsers rely on std::from_chars, which ignores the locale but stops
 * quietly at the first character it cannot use. So each one also checks that the whole text was
 * consumed.
 */
#include "app/pgx_wizard/pgx_numbers.h"

#include <charconv>
#include <string>

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> parseLenientInt(std::string_view text) {
  text = trimField(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty() || (text.front() == '-' && text.size() == 1))
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For "12abc" from_chars reads 12 and stops at "a"; comparing the end rejects it.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<double> parseDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  const std::size_t numberStart = i;
  // Counted on both sides of the point, so "5." and ".5" pass while "." alone does not.
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0)
    return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;
  // from_chars takes no leading "+"; the sign is put back afterwards.
  const bool negative = text.front() == '-';
  double value = 0;
  // The hand-written scan has already ruled out "inf" and "nan", which from_chars would accept.
  // For "-1.5e2" the body is "1.5e2", giving 150, and the sign makes it -150.
  const std::string_view body = text.substr(numberStart);
  const auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range))
    return std::nullopt;
  return negative ? -value : value;
}

}  // namespace ov::pgx
