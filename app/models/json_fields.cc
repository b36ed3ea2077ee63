#include "app/models/json_fields.h"

#include <cmath>
#include <limits>

#include "app/models/model_errors.h"

namespace ov::json_fields {

namespace {

[[noreturn]] void typeError(std::string_view key, std::string_view expected, const Json& got) {
  throw JsonTypeError(std::string(key) + ": expected " + std::string(expected) + ", got " +
                      got.type_name());
}

}  // namespace

const Json& requireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) {
    typeError(what, "an object", value);
  }
  return value;
}

const Json* find(const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_string()) {
    typeError(key, "text", *value);
  }
  return value->get<std::string>();
}

std::string requiredText(const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end()) {
    throw JsonTypeError(std::string(key) + ": expected text, got nothing");
  }
  if (!it->is_string()) {
    typeError(key, "text", *it);
  }
  return it->get<std::string>();
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_boolean()) {
    typeError(key, "a Boolean", *value);
  }
  return value->get<bool>();
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) {
    return std::nullopt;
  }
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    return value->get<std::int64_t>();
  }
  if (value->is_number_unsigned()) {
    auto number = value->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      typeError(key, "an integer in range", *value);
    }
    return static_cast<std::int64_t>(number);
  }
  if (value->is_number_float()) {
    double number = std::trunc(value->get<double>());
    // 2^63 is the first double past the range; casting beyond it is undefined.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) {
      typeError(key, "an integer in range", *value);
    }
    return static_cast<std::int64_t>(number);
  }
  typeError(key, "a number", *value);
}

std::optional<double> optionalDouble(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_number()) {
    typeError(key, "a number", *value);
  }
  return value->get<double>();
}

std::optional<std::vector<std::string>> optionalTextList(const Json& object, std::string_view key) {
  const Json* value = find(object, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_array()) {
    typeError(key, "a list", *value);
  }
  std::vector<std::string> list;
  list.reserve(value->size());
  for (const Json& element : *value) {
    if (!element.is_string()) {
      typeError(key, "a list of text", element);
    }
    list.push_back(element.get<std::string>());
  }
  return list;
}

Json decodeWhileText(Json value) {
  while (value.is_string()) {
    value = Json::parse(value.get<std::string>());
  }
  return value;
}

}  // namespace ov::json_fields
