/*
 * Picks parts out of a GraphQL answer so that a missing or wrongly typed part comes back as none,
 * null or an empty list.
 */
#include "app/forums/services/forum_answers.h"

#include <string>

namespace ov {

std::optional<json::Json> answeredData(const cloud::GraphQLResponse& response) {
  // Data that arrives together with errors is dropped as well.
  if (response.hasErrors() || response.data.is_null())
    return std::nullopt;
  json::Json data = json::decodeJsonText(response.data);
  if (data.is_null())
    return std::nullopt;
  return data;
}

const json::Json& fieldOf(const json::Json& object, std::string_view key) {
  // Static, because the function returns a reference. Otherwise the result points into object,
  // which must outlive it.
  static const json::Json null;
  if (!object.is_object())
    return null;
  auto found = object.find(std::string(key));
  return found == object.end() ? null : *found;
}

json::Json itemsOf(const json::Json& object, std::string_view key) {
  json::Json items = json::Json::array();
  const json::Json& list = fieldOf(fieldOf(object, key), "items");
  if (!list.is_array())
    return items;
  // Entries that are not objects, such as null, are skipped.
  for (const json::Json& item : list)
    if (item.is_object())
      items.push_back(item);
  return items;
}

}  // namespace ov
