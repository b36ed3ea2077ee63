#include "platform/settings/email_allow_list.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ov::settings {

EmailAllowList::EmailAllowList(const std::vector<std::string>& addresses) {
  for (const auto& address : addresses) {
    addresses_.insert(normalize(address));
  }
}

bool EmailAllowList::contains(std::optional<std::string_view> email) const {
  return email.has_value() && addresses_.contains(normalize(*email));
}

std::string EmailAllowList::normalize(std::string_view email) {
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(email.data(), email.size()));
  int32_t begin = 0;
  int32_t end = text.length();
  while (begin < end && u_isUWhiteSpace(text.char32At(begin))) {
    begin = text.moveIndex32(begin, 1);
  }
  while (end > begin && u_isUWhiteSpace(text.char32At(text.moveIndex32(end, -1)))) {
    end = text.moveIndex32(end, -1);
  }
  // The root locale keeps the mapping the same under every user locale (no Turkish dotless i).
  icu::UnicodeString trimmed(text, begin, end - begin);
  trimmed.toLower(icu::Locale::getRoot());
  std::string result;
  trimmed.toUTF8String(result);
  return result;
}

}  // namespace ov::settings
