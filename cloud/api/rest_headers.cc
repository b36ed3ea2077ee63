/*
 * Builds the headers for REST calls, putting the caller's ID token after the "Bearer " scheme.
 */
#include "cloud/api/rest_headers.h"

#include <string>

namespace ov::cloud {

http::Headers restHeaders(std::string_view idToken) {
  http::Headers headers;
  headers.set("Authorization", "Bearer " + std::string(idToken));
  headers.set("Content-Type", "application/json");
  return headers;
}

}  // namespace ov::cloud
