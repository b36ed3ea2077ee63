#include "app/trait_reports/trait_text.h"

#include <charconv>
#include <cmath>

#include "platform/text/lower_case_map.h"

namespace ov::trait_text {
namespace {

// Length of the white-space character at the start of `text` (0: none).
std::size_t spaceAt(std::string_view text) {
  if (text.empty())
    return 0;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r'))
    return 1;
  static constexpr std::string_view kWide[] = {"\u00A0", "\u2028", "\u2029", "\u3000", "\uFEFF",
                                               "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
                                               "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                               "\u200A", "\u202F", "\u205F", "\u0085", "\u1680"};
  for (std::string_view space : kWide) {
    if (text.starts_with(space))
      return space.size();
  }
  return 0;
}

std::size_t spaceBefore(std::string_view text) {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    std::string_view tail = text.substr(text.size() - length);
    if (spaceAt(tail) == length)
      return length;
  }
  return 0;
}

}  // namespace

std::string trim(std::string_view text) {
  while (std::size_t n = spaceAt(text))
    text.remove_prefix(n);
  while (std::size_t n = spaceBefore(text))
    text.remove_suffix(n);
  return std::string(text);
}

std::string lower(std::string_view text) {
  return text::toLowerCase(text);
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

bool isBlank(std::string_view text) {
  return trim(text).empty();
}

std::optional<double> parseNumber(std::string_view input) {
  std::string text = trim(input);
  std::string_view digits = text;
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
