/*
 * Reads an optional list of strings from one key of a JSON object, throwing json::TypeError when
 * the container is not an object or a present value is not a list.
 */
#include "cloud/model/text_list_field.h"

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

std::optional<std::vector<std::string>> optTextList(const json::Json& object,
                                                    std::string_view key) {
  if (!object.is_object()) {
    throw json::TypeError("reading field \"" + std::string(key) + "\": expected an object");
  }
  auto it = object.find(key);
  // Absent and null both mean unset, whereas an empty array yields a present list with no
  // elements.
  if (it == object.end() || it->is_null()) {
    return std::nullopt;
  }
  const std::string what = "field \"" + std::string(key) + "\"";
  if (!it->is_array()) {
    throw json::TypeError(what + ": expected a list, got " + it->type_name());
  }
  std::vector<std::string> list;
  list.reserve(it->size());
  for (const json::Json& element : *it) {
    list.push_back(json::asString(element, what));
  }
  return list;
}

}  // namespace ov
