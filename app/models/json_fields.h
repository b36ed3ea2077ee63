#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Typed reads of one key of a JSON object for the record readers. Absent and null read as none;
// a value of another JSON type raises JsonTypeError naming the key.
namespace ov::json_fields {

using Json = nlohmann::ordered_json;

// The object itself; anything else raises JsonTypeError naming `what`.
const Json& requireObject(const Json& value, std::string_view what);
// The value under `key`, or nullptr when absent or null.
const Json* find(const Json& object, std::string_view key);

std::optional<std::string> optionalText(const Json& object, std::string_view key);
std::string requiredText(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);
// Any JSON number, its fraction dropped.
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);
std::optional<double> optionalDouble(const Json& object, std::string_view key);
// A list whose elements must all be text.
std::optional<std::vector<std::string>> optionalTextList(const Json& object, std::string_view key);

// Decodes the value again while it is JSON text (AWSJSON may arrive encoded, even twice).
Json decodeWhileText(Json value);

}  // namespace ov::json_fields
