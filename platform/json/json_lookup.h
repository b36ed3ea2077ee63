#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/json/json_text.h"

namespace ov::json {

// The value of the first of `keys` that `object` holds with a value other than null; nullptr when
// none does or `object` is not an object.
const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys);

}  // namespace ov::json
