#include "app/l10n/language_menu_items.h"

#include "app/l10n/app_language.h"
#include "app/l10n/language_code.h"

namespace ov {

std::vector<LanguageMenuItem> languageMenuItems(const std::optional<std::string>& chosen,
                                                const AppLocalizations& catalogue) {
  std::optional<std::string> chosenCode;
  if (chosen)
    chosenCode = canonicalLanguageCode(*chosen);
  std::vector<LanguageMenuItem> items;
  items.push_back({catalogue.languageDevice(), "", !chosenCode});
  for (const LanguageName& language : AppLanguage::names()) {
    items.push_back({language.name, language.code, chosenCode == language.code});
  }
  return items;
}

std::optional<std::string> languageChoiceOf(const std::string& value) {
  if (value.empty())
    return std::nullopt;
  return value;
}

}  // namespace ov
