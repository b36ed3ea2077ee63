#include "platform/http/response.h"

#include "platform/http/charset.h"

namespace ov::http {

std::string Response::text() const {
  return decodeText(body, charsetOf(headers.get("Content-Type").value_or("")));
}

nlohmann::ordered_json Response::json() const {
  return nlohmann::ordered_json::parse(text());
}

}  // namespace ov::http
