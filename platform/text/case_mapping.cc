#include "platform/text/case_mapping.h"

#include <unicode/locid.h>

#include "platform/text/icu_support.h"

namespace ov::text {

std::string upperCase(std::string_view text, std::string_view language) {
  icu::UnicodeString unicode = toUnicode(text);
  unicode.toUpper(icu::Locale(std::string(language).c_str()));
  return toUtf8(unicode);
}

std::string lowerCase(std::string_view text, std::string_view language) {
  icu::UnicodeString unicode = toUnicode(text);
  unicode.toLower(icu::Locale(std::string(language).c_str()));
  return toUtf8(unicode);
}

}  // namespace ov::text
