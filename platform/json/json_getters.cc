#include "platform/json/json_getters.h"

#include <cmath>

#include "platform/json/type_error.h"

namespace ov::json {
namespace {

std::string typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::string:
      return "text";
    case Json::value_t::boolean:
      return "a Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a floating-point number";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "no JSON value";
  }
}

[[noreturn]] void wrongType(const Json& value, std::string_view what, std::string_view expected) {
  throw TypeError(std::string(what) + ": expected " + std::string(expected) + ", got " +
                  typeName(value));
}

std::string fieldName(std::string_view key) {
  return "field \"" + std::string(key) + "\"";
}

// The field's value, or nullptr when the key is missing or null.
const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object())
    wrongType(object, "reading " + fieldName(key), "an object");
  auto it = object.find(key);
  if (it == object.end() || it->is_null())
    return nullptr;
  return &*it;
}

const Json& required(const Json& object, std::string_view key) {
  const Json* value = field(object, key);
  if (!value)
    throw TypeError(fieldName(key) + ": required but missing");
  return *value;
}

template <typename T, typename Read>
std::optional<T> optional(const Json& object, std::string_view key, Read read) {
  const Json* value = field(object, key);
  if (!value)
    return std::nullopt;
  return read(*value, fieldName(key));
}

}  // namespace

std::string asString(const Json& value, std::string_view what) {
  if (!value.is_string())
    wrongType(value, what, "text");
  return value.get<std::string>();
}

std::int64_t asInt(const Json& value, std::string_view what) {
  if (value.is_number_integer() && !value.is_number_unsigned())
    return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) {
      throw TypeError(std::string(what) + ": integer out of range");
    }
    return static_cast<std::int64_t>(u);
  }
  if (!value.is_number_float())
    wrongType(value, what, "a number");
  const double truncated = std::trunc(value.get<double>());
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 ||
      truncated < -9223372036854775808.0) {
    throw TypeError(std::string(what) + ": integer out of range");
  }
  return static_cast<std::int64_t>(truncated);
}

double asDouble(const Json& value, std::string_view what) {
  if (!value.is_number())
    wrongType(value, what, "a number");
  return value.get<double>();
}

bool asBool(const Json& value, std::string_view what) {
  if (!value.is_boolean())
    wrongType(value, what, "a Boolean");
  return value.get<bool>();
}

std::optional<std::string> optString(const Json& object, std::string_view key) {
  return optional<std::string>(object, key, asString);
}
std::optional<std::int64_t> optInt(const Json& object, std::string_view key) {
  return optional<std::int64_t>(object, key, asInt);
}
std::optional<double> optDouble(const Json& object, std::string_view key) {
  return optional<double>(object, key, asDouble);
}
std::optional<bool> optBool(const Json& object, std::string_view key) {
  return optional<bool>(object, key, asBool);
}

std::string getString(const Json& object, std::string_view key) {
  return asString(required(object, key), fieldName(key));
}
std::int64_t getInt(const Json& object, std::string_view key) {
  return asInt(required(object, key), fieldName(key));
}
double getDouble(const Json& object, std::string_view key) {
  return asDouble(required(object, key), fieldName(key));
}
bool getBool(const Json& object, std::string_view key) {
  return asBool(required(object, key), fieldName(key));
}

}  // namespace ov::json
