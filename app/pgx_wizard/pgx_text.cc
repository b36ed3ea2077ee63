#include "app/pgx_wizard/pgx_text.h"

#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::pgx {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool plainEnd(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x80 && byte != ' ' && (byte < '\t' || byte > '\r');
}

}  // namespace

std::string lowerCase(std::string_view text) {
  std::string lowered(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80)
      return text::toLowerCase(text);
    lowered[i] = asciiLower(c);
  }
  return lowered;
}

bool lowerCaseEquals(std::string_view text, std::string_view lower) {
  // An ASCII character lower-cases to itself alone, so a difference in the ASCII part before the
  // first other character settles it.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80)
      return lowerCase(text) == lower;
    if (i >= lower.size() || asciiLower(c) != lower[i])
      return false;
  }
  return text.size() == lower.size();
}

std::string_view trimField(std::string_view text) {
  // Nothing to trim: both ends are ASCII and not white space (nor a byte-order mark's first byte).
  if (text.empty() || (plainEnd(text.front()) && plainEnd(text.back())))
    return text;
  while (true) {
    std::string_view trimmed = text::trim(text);
    bool changed = trimmed.size() != text.size();
    if (trimmed.starts_with(kByteOrderMark)) {
      trimmed.remove_prefix(kByteOrderMark.size());
      changed = true;
    }
    if (trimmed.ends_with(kByteOrderMark)) {
      trimmed.remove_suffix(kByteOrderMark.size());
      changed = true;
    }
    text = trimmed;
    if (!changed)
      return text;
  }
}

std::string countWith(long long count, std::string_view word) {
  std::string text = std::to_string(count);
  text += word;
  if (count != 1)
    text += 's';
  return text;
}

}  // namespace ov::pgx
