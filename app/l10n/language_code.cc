#include "app/l10n/language_code.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/l10n/app_localizations.h"

namespace ov {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kDeprecatedCodes = {{
    {"iw", "he"},
    {"in", "id"},
    {"ji", "yi"},
    {"jw", "jv"},
    {"mo", "ro"},
}};

}  // namespace

std::string canonicalLanguageCode(std::string_view locale) {
  std::string code(locale.substr(0, locale.find_first_of("-_.@")));
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  for (const auto& [deprecated, current] : kDeprecatedCodes) {
    if (code == deprecated)
      return std::string(current);
  }
  return code;
}

bool isSupportedLocale(std::string_view locale) {
  std::string code = canonicalLanguageCode(locale);
  return std::find(kAppLocalizationsLanguages.begin(), kAppLocalizationsLanguages.end(), code) !=
         kAppLocalizationsLanguages.end();
}

std::string resolveLanguage(const std::vector<std::string>& preferredLocales) {
  for (const std::string& locale : preferredLocales) {
    if (isSupportedLocale(locale))
      return canonicalLanguageCode(locale);
  }
  return "en";
}

}  // namespace ov
