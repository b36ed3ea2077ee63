#include "app/l10n/lookup_app_localizations.h"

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

}  // namespace ov
