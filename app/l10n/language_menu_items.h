#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/l10n/app_localizations.h"

namespace ov {

struct LanguageMenuItem {
  std::string label;
  std::string value;  // a language code, or "" for the system entry
  bool checked = false;
};

// The language menu: the system entry, then the twelve languages by their own names.
std::vector<LanguageMenuItem> languageMenuItems(const std::optional<std::string>& chosen,
                                                const AppLocalizations& catalogue);

// The choice a selected menu value stands for: none for the system entry.
std::optional<std::string> languageChoiceOf(const std::string& value);

}  // namespace ov
