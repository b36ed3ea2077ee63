#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/http/headers.h"

namespace ov::http {

struct Response {
  int status = 0;
  std::string reasonPhrase;
  Headers headers;
  std::string body;  // raw bytes

  bool ok() const { return status >= 200 && status < 300; }
  // The body as UTF-8: decoded from the Content-Type's charset (UTF-8 when none is named, Latin-1
  // supported). Throws HttpError(Decode) for bytes invalid in that charset.
  std::string text() const;
  // text() parsed as JSON; throws nlohmann::json::parse_error.
  nlohmann::ordered_json json() const;
};

}  // namespace ov::http
