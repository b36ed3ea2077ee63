#include "cloud/api/graphql_response.h"

namespace ov::cloud {

std::vector<GraphQLResponseError> GraphQLResponseError::listFrom(const json::Json& body) {
  std::vector<GraphQLResponseError> errors;
  const auto it = body.find("errors");
  if (it == body.end() || !it->is_array()) {
    return errors;
  }
  for (const json::Json& entry : *it) {
    GraphQLResponseError error;
    if (entry.is_object()) {
      if (const auto message = entry.find("message");
          message != entry.end() && message->is_string()) {
        error.message = message->get<std::string>();
      }
      if (const auto type = entry.find("errorType"); type != entry.end() && type->is_string()) {
        error.errorType = type->get<std::string>();
      }
      if (const auto path = entry.find("path"); path != entry.end()) {
        error.path = *path;
      }
    } else if (entry.is_string()) {
      error.message = entry.get<std::string>();
    }
    errors.push_back(std::move(error));
  }
  return errors;
}

}  // namespace ov::cloud
