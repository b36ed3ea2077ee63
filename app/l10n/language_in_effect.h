#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ov {

// The catalogue language the interface shows: the chosen language, or without a choice the one
// resolved from the system's preferred locales (most preferred first).
std::string languageInEffect(const std::optional<std::string>& chosen,
                             const std::vector<std::string>& systemLocales);

// The system's preferred locales as the environment gives them (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), without the "C" and "POSIX" pseudo-locales.
std::vector<std::string> systemPreferredLocales();

}  // namespace ov
