#pragma once

#include <string_view>

#include "platform/json/json_text.h"

namespace ov::json {

// The value `object` holds under `key`; a null value when `object` is not an object or has no such
// key. Unlike operator[] on a const value, it never reads outside the object.
const Json& member(const Json& object, std::string_view key);

}  // namespace ov::json
