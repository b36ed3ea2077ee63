#include "cloud/auth/session_tokens.h"

#include "cloud/auth/jwt.h"

namespace ov::cloud {

std::chrono::system_clock::time_point SessionTokens::accessExpiry() const {
  return jwtExpiry(accessToken).value_or(std::chrono::system_clock::time_point{});
}

json::Json SessionTokens::toJson() const {
  return {{"accessToken", accessToken},
          {"idToken", idToken},
          {"refreshToken", refreshToken},
          {"username", username}};
}

std::optional<SessionTokens> SessionTokens::fromJson(const json::Json& json) {
  if (!json.is_object()) {
    return std::nullopt;
  }
  SessionTokens tokens;
  for (auto [key, field] :
       {std::pair{"accessToken", &tokens.accessToken}, std::pair{"idToken", &tokens.idToken},
        std::pair{"refreshToken", &tokens.refreshToken}, std::pair{"username", &tokens.username}}) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) {
      return std::nullopt;
    }
    *field = it->get<std::string>();
  }
  return tokens;
}

}  // namespace ov::cloud
