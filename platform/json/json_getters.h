#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_text.h"

namespace ov::json {

// Typed reads of one value. They throw TypeError naming `what` when the value has another JSON
// type. Integers accept any JSON number and drop the fraction (3.9 -> 3, -3.9 -> -3); a number
// outside the 64-bit range is a type error, and so is the text "3".
std::string asString(const Json& value, std::string_view what = "value");
std::int64_t asInt(const Json& value, std::string_view what = "value");
double asDouble(const Json& value, std::string_view what = "value");
bool asBool(const Json& value, std::string_view what = "value");

// Fields of an object. opt*: a missing key or null gives nullopt. get*: the field is required, so
// missing or null is a TypeError too. Both throw TypeError when `object` is not an object.
std::optional<std::string> optString(const Json& object, std::string_view key);
std::optional<std::int64_t> optInt(const Json& object, std::string_view key);
std::optional<double> optDouble(const Json& object, std::string_view key);
std::optional<bool> optBool(const Json& object, std::string_view key);

std::string getString(const Json& object, std::string_view key);
std::int64_t getInt(const Json& object, std::string_view key);
double getDouble(const Json& object, std::string_view key);
bool getBool(const Json& object, std::string_view key);

}  // namespace ov::json
