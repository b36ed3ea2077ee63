#pragma once

#include <optional>
#include <string>

#include "platform/json/json_text.h"

namespace ov::cloud {

// How a GraphQL request is authorised: the signed-in user's user-pool ID token, the API's public
// key, or SigV4 with the identity pool's credentials.
enum class AuthorizationMode { userPool, apiKey, iam };

struct GraphQLRequest {
  std::string document;
  json::Json variables = json::Json::object();
  std::string operationName;                           // sent only when not empty
  std::optional<AuthorizationMode> authorizationMode;  // the API's default when none
  // For generated-model requests: the field of `data` that holds the answer.
  std::string decodePath;
};

}  // namespace ov::cloud
