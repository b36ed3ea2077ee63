#include "platform/http/request.h"

namespace ov::http {

const char* methodName(Method method) {
  switch (method) {
    case Method::Get:
      return "GET";
    case Method::Post:
      return "POST";
    case Method::Put:
      return "PUT";
    case Method::Delete:
      return "DELETE";
  }
  return "GET";
}

Request& Request::setJson(const nlohmann::ordered_json& value) {
  return setBody(value.dump(), "application/json");
}

Request& Request::setBody(std::string bytes, std::string_view contentType) {
  body = std::move(bytes);
  headers.set("Content-Type", contentType);
  return *this;
}

}  // namespace ov::http
