#pragma once

#include <string>
#include <string_view>

namespace ov::text {

// Upper case by the rules of the language ("tr": i -> İ, "de": ß -> SS), for every script.
std::string upperCase(std::string_view text, std::string_view language);
// Lower case by the rules of the language ("tr": I -> ı).
std::string lowerCase(std::string_view text, std::string_view language);

}  // namespace ov::text
