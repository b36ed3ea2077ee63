#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov::trait_text {

// White space (ASCII and the Unicode spaces a table may hold) removed from both ends.
std::string trim(std::string_view text);
std::string lower(std::string_view text);
std::string upper(std::string_view text);
bool isBlank(std::string_view text);
// A decimal number written alone (after trimming): "0.8", "-1", "1e3", "+2.5"; none otherwise.
std::optional<double> parseNumber(std::string_view text);

}  // namespace ov::trait_text
