#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>

#include "app/l10n/app_localizations.h"

namespace ov {

// Loading a catalogue for a locale whose language has none.
class UnsupportedLocaleError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A new catalogue for the locale's canonical language; throws UnsupportedLocaleError when the
// language has no catalogue.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

// The process's one catalogue for the locale's language, loaded on first use and kept until the
// process ends: widgets keep references to their texts past the scope that gave them.
const AppLocalizations& sharedAppLocalizations(std::string_view locale);

}  // namespace ov
