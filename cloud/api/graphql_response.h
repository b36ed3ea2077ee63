#pragma once

#include <string>
#include <vector>

#include "platform/json/json_text.h"

namespace ov::cloud {

struct GraphQLResponseError {
  std::string message;
  std::string errorType;  // empty when the API named none
  json::Json path;        // null when absent

  // The entries of `body`'s "errors" list (objects, or bare texts as messages).
  static std::vector<GraphQLResponseError> listFrom(const json::Json& body);
};

// The API's answer: `data` (null when absent) and the errors, both possibly present.
struct GraphQLResponse {
  json::Json data;
  std::vector<GraphQLResponseError> errors;
  std::string requestId;  // the id this request was sent with
  int httpStatus = 0;

  bool hasErrors() const { return !errors.empty(); }
  // `data` as JSON text ("null" when absent), as several callers decode it themselves.
  std::string dataText() const { return data.dump(); }
};

}  // namespace ov::cloud
