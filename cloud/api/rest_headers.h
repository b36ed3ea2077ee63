#pragma once

#include <string_view>

#include "platform/http/headers.h"

namespace ov::cloud {

// The headers every request to the service's REST endpoints (report chat, watch link) carries:
// the user pool's ID token as a bearer token and a JSON content type, on every method.
http::Headers restHeaders(std::string_view idToken);

}  // namespace ov::cloud
