#pragma once

#include <string>
#include <string_view>

namespace ov::pgx {

// The lower-case form used by every index, filter and case-insensitive order of the wizard: full
// Unicode case mapping without a locale, with a fast path for ASCII.
std::string lowerCase(std::string_view text);
// Whether lowerCase(text) == lower, for an ASCII lower-case word, without a copy for ASCII text.
bool lowerCaseEquals(std::string_view text, std::string_view lower);

// Whether `text` contains `part` (both as given; callers lower-case first).
inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// White space at both ends removed; a byte-order mark counts as white space.
std::string_view trimField(std::string_view text);

// Plain comparison by character codes (UTF-8 bytes keep code-point order); no locale collation.
inline int compareCodes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The lower-case forms compared by character codes.
inline bool lessIgnoringCase(std::string_view a, std::string_view b) {
  return lowerCase(a) < lowerCase(b);
}

// "1 result", "0 results": the count, the word and an "s" unless the count is 1.
std::string countWith(long long count, std::string_view word);

}  // namespace ov::pgx
