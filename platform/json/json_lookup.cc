#include "platform/json/json_lookup.h"

namespace ov::json {

const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys) {
  if (!object.is_object())
    return nullptr;
  for (std::string_view key : keys) {
    auto it = object.find(key);
    if (it != object.end() && !it->is_null())
      return &*it;
  }
  return nullptr;
}

}  // namespace ov::json
