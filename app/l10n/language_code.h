#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The language code of a locale ("pt-BR", "pt_BR.UTF-8" and "PT" -> "pt"), with deprecated codes
// replaced by their current ones ("iw" -> "he"). Country, script, encoding and modifier are
// ignored.
std::string canonicalLanguageCode(std::string_view locale);

// True when the locale's language has a catalogue.
bool isSupportedLocale(std::string_view locale);

// The catalogue language for a list of preferred locales, most preferred first: the first one
// whose language has a catalogue, otherwise English (what a user without a language setting, or
// with one the app does not have, expects).
std::string resolveLanguage(const std::vector<std::string>& preferredLocales);

}  // namespace ov
