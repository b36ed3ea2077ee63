#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cloud/auth/auth_types.h"

namespace ov::cloud {

// The value of the signed-in user's attribute `name` ("email", "sub", ...), if the pool gave it.
inline std::optional<std::string> attributeValue(const UserAttributes& attributes,
                                                 std::string_view name) {
  for (const auto& [key, value] : attributes)
    if (key == name)
      return value;
  return std::nullopt;
}

}  // namespace ov::cloud
