#include "app/l10n/lookup_app_localizations.h"

#include <map>
#include <string>

#include "app/l10n/language_code.h"

namespace ov {

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  std::unique_ptr<AppLocalizations> catalogue = makeAppLocalizations(canonicalLanguageCode(locale));
  if (!catalogue) {
    throw UnsupportedLocaleError("AppLocalizations failed to load unsupported locale \"" +
                                 std::string(locale) + "\".");
  }
  return catalogue;
}

const AppLocalizations& sharedAppLocalizations(std::string_view locale) {
  static std::map<std::string, std::unique_ptr<AppLocalizations>, std::less<>> loaded;
  std::string language = canonicalLanguageCode(locale);
  auto found = loaded.find(language);
  if (found == loaded.end())
    found = loaded.emplace(language, lookupAppLocalizations(locale)).first;
  return *found->second;
}

}  // namespace ov
