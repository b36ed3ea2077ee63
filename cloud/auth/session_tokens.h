#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/json/json_text.h"

namespace ov::cloud {

// The user pool's tokens of one signed-in session.
struct SessionTokens {
  std::string accessToken;
  std::string idToken;
  std::string refreshToken;
  std::string username;  // the pool's user name (cognito:username)

  // The access token's expiry; a token without one counts as expired.
  std::chrono::system_clock::time_point accessExpiry() const;

  json::Json toJson() const;
  static std::optional<SessionTokens> fromJson(const json::Json& json);
};

}  // namespace ov::cloud
