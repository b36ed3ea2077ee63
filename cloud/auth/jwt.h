#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_text.h"

namespace ov::cloud {

// The payload of a JSON web token (three Base64url parts); nullopt when it has another form.
std::optional<json::Json> jwtPayload(std::string_view token);

// The token's "exp" claim; nullopt when it has none.
std::optional<std::chrono::system_clock::time_point> jwtExpiry(std::string_view token);

// The claims of the ID token that the application reads.
struct IdTokenClaims {
  std::string email;
  std::string sub;
  std::string username;             // cognito:username
  std::vector<std::string> groups;  // cognito:groups
  json::Json all;                   // every claim

  static IdTokenClaims fromToken(std::string_view idToken);  // throws AuthException
};

}  // namespace ov::cloud
