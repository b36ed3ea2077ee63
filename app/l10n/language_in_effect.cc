#include "app/l10n/language_in_effect.h"

#include <glib.h>

#include <string_view>

#include "app/l10n/language_code.h"

namespace ov {

std::string languageInEffect(const std::optional<std::string>& chosen,
                             const std::vector<std::string>& systemLocales) {
  // A chosen code is resolved like a one-entry preference list, so even a code without a
  // catalogue ends in a catalogue language.
  return chosen ? resolveLanguage({*chosen}) : resolveLanguage(systemLocales);
}

std::vector<std::string> systemPreferredLocales() {
  std::vector<std::string> locales;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    std::string_view locale(*name);
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C."))
      continue;
    locales.emplace_back(locale);
  }
  return locales;
}

}  // namespace ov
