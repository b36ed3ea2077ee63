/*
 * Brings a forum name into its compared form and checks it against the rules. validateForumName
 * collapses white space first and judges only the result.
 */
#include "app/forums/terms/forum_name_rules.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "platform/text/case_mapping.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"
#include "platform/text/utf16.h"

namespace ov {

std::string collapseWhiteSpace(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  const auto* s = reinterpret_cast<const uint8_t*>(trimmed.data());
  const auto length = static_cast<int32_t>(trimmed.size());
  std::string out;
  bool inBlank = false;
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // A negative c marks malformed UTF-8; those bytes are copied unchanged. "Ann \t Lee" becomes
    // "Ann Lee".
    if (c >= 0 && text::isWhiteSpace(static_cast<char32_t>(c))) {
      if (!inBlank)
        out += ' ';
      inBlank = true;
      continue;
    }
    inBlank = false;
    out.append(
        trimmed.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  return out;
}

// None means the name is accepted; otherwise the text says what to change.
std::optional<std::string> validateForumName(std::string_view name,
                                             const std::optional<std::string>& emailPrefix) {
  const std::string collapsed = collapseWhiteSpace(name);
  // The user's own email prefix skips the rules below, so "Jo" passes for the prefix "jo" despite
  // its two characters. Only the name is lowered, so the prefix must come in lower case.
  if (!collapsed.empty() && emailPrefix && text::lowerCase(collapsed, "") == *emailPrefix)
    return std::nullopt;
  const std::size_t length = text::utf16Length(collapsed);
  if (length < 3 || length > 30)
    return "Use 3 to 30 characters";
  static const text::Regex allowed("^[A-Za-z][A-Za-z0-9 ._-]*$");
  if (!allowed.matchesWhole(collapsed))
    return "Start with a letter; use only letters, numbers, spaces, dots, dashes and underscores";
  return std::nullopt;
}

}  // namespace ov
