#include "platform/json/json_member.h"

namespace ov::json {

const Json& member(const Json& object, std::string_view key) {
  static const Json kNull;
  if (!object.is_object())
    return kNull;
  auto it = object.find(key);
  return it != object.end() ? *it : kNull;
}

}  // namespace ov::json
