#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov::trait_text {

bool isBlank(std::string_view text);
// A decimal number written alone (after trimming): "0.8", "-1", "1e3", "+2.5"; none otherwise.
std::optional<double> parseNumber(std::string_view text);

}  // namespace ov::trait_text
