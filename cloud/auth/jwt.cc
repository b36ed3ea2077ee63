#include "cloud/auth/jwt.h"

#include "cloud/auth/auth_exception.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/numeric/checked_conversion.h"

namespace ov::cloud {

std::optional<json::Json> jwtPayload(std::string_view token) {
  const std::size_t first = token.find('.');
  const std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  try {
    const crypto::Bytes bytes =
        crypto::base64UrlDecode(token.substr(first + 1, second - first - 1));
    json::Json payload = json::Json::parse(crypto::toText(bytes));
    if (!payload.is_object()) {
      return std::nullopt;
    }
    return payload;
  } catch (const crypto::CryptoError&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<std::chrono::system_clock::time_point> jwtExpiry(std::string_view token) {
  const auto payload = jwtPayload(token);
  if (!payload) {
    return std::nullopt;
  }
  const auto it = payload->find("exp");
  if (it == payload->end() || !it->is_number()) {
    return std::nullopt;
  }
  return numeric::systemTimeFromSeconds(it->get<double>());
}

IdTokenClaims IdTokenClaims::fromToken(std::string_view idToken) {
  const auto payload = jwtPayload(idToken);
  if (!payload) {
    throw AuthException(AuthErrorKind::other, "The ID token is not a JSON web token.");
  }
  IdTokenClaims claims;
  claims.all = *payload;
  const auto text = [&](const char* key) {
    const auto it = payload->find(key);
    return it != payload->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  claims.email = text("email");
  claims.sub = text("sub");
  claims.username = text("cognito:username");
  if (const auto it = payload->find("cognito:groups"); it != payload->end() && it->is_array()) {
    for (const auto& group : *it) {
      if (group.is_string()) {
        claims.groups.push_back(group.get<std::string>());
      }
    }
  }
  return claims;
}

}  // namespace ov::cloud
