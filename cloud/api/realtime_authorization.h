#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/json/json_text.h"

namespace ov::cloud {

// The authorisation of a real-time connection or subscription: a header object whose `host` is
// the GraphQL endpoint's host (with its port when it has one), not the real-time host.
struct RealtimeAuthorization {
  // {"Authorization": token, "host": host}
  static json::Json userPool(std::string_view host, std::string_view idToken);
  // {"host": host, "x-amz-date": basic ISO 8601 time, "x-api-key": key}
  static json::Json apiKey(std::string_view host, std::string_view key,
                           std::chrono::system_clock::time_point now);

  // "host[:port]" of an absolute URL; "" when it has none.
  static std::string hostOf(std::string_view url);

  // The address to open: the real-time endpoint with the Base64 of the header object's JSON text
  // as `header` ("+" escaped, the rest as Base64 writes it) and "e30=" (the Base64 of "{}") as
  // `payload`.
  static std::string connectionUrl(std::string_view realtimeEndpoint,
                                   const json::Json& authorization);
};

}  // namespace ov::cloud
