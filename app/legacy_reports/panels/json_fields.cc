/*
 * Reads typed values out of JSON objects by key, through one shared lookup that turns a missing
 * key, a JSON null and a parent that is not an object into the same null pointer. The readers map
 * that pointer to a neutral value, and the strict ones throw on a value of the wrong kind.
 * References handed out point into the caller's document or at a static empty value, so the
 * document must outlive them.
 */
#include "app/legacy_reports/panels/json_fields.h"

namespace ov {

using json::Json;

namespace {

const Json* present(const Json& object, const char* key) {
  if (!object.is_object())
    return nullptr;
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

std::int64_t countIn(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (value == nullptr)
    return 0;
  if (!value->is_number())
    throw json::TypeError(std::string("\"") + key + "\" must be a number, not " +
                          value->type_name());
  return json::asInt(*value, key);
}

std::string textIn(const Json& object, const char* key) {
  const Json* value = present(object, key);
  return value == nullptr ? std::string() : json::textOf(*value);
}

const Json& objectIn(const Json& object, const char* key) {
  // Static, because a reference to it is returned and has to stay valid after the call.
  static const Json kEmpty = Json::object();
  const Json* value = present(object, key);
  if (value == nullptr)
    return kEmpty;
  if (!value->is_object())
    throw json::TypeError(std::string("\"") + key + "\" must be an object, not " +
                          value->type_name());
  return *value;
}

const Json& objectOrEmpty(const Json& object, const char* key) {
  static const Json kEmpty = Json::object();
  const Json* value = present(object, key);
  return value != nullptr && value->is_object() ? *value : kEmpty;
}

const Json& listIn(const Json& object, const char* key) {
  static const Json kEmpty = Json::array();
  const Json* value = present(object, key);
  if (value == nullptr)
    return kEmpty;
  if (!value->is_array())
    throw json::TypeError(std::string("\"") + key + "\" must be a list, not " + value->type_name());
  return *value;
}

std::vector<std::string> textsIn(const Json& object, const char* key) {
  std::vector<std::string> texts;
  // An absent key makes listIn return its empty list, so the loop runs zero times.
  for (const Json& element : listIn(object, key))
    texts.push_back(json::textOf(element));
  return texts;
}

const Json& objectElement(const Json& value, const char* what) {
  if (!value.is_object())
    throw json::TypeError(std::string(what) + " must be an object, not " + value.type_name());
  return value;
}

}  // namespace ov
