#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace ov::trait_text {

bool isBlank(std::string_view text);
// A decimal number written alone (after trimming): "0.8", "-1", "1e3", "+2.5"; none otherwise.
std::optional<double> parseNumber(std::string_view text);

// A row's value as text: empty when the key is missing or null, else its text form.
std::string fieldText(const json::Json& row, std::string_view key);
// The same, but none when the key is missing or null.
std::optional<std::string> optFieldText(const json::Json& row, std::string_view key);

}  // namespace ov::trait_text
