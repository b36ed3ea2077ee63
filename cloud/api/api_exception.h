#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::cloud {

// A GraphQL request that got no GraphQL answer: no connection, an HTTP status without a GraphQL
// body, an unreadable body, or no credentials for the authorisation mode. GraphQL errors inside
// an answer are not exceptions (GraphQLResponse::errors).
class ApiException : public ov::Error {
 public:
  enum class Kind { network, httpStatus, invalidResponse, noCredentials };

  ApiException(Kind kind, const std::string& message, int httpStatus = 0)
      : ov::Error(message), kind_(kind), httpStatus_(httpStatus) {}

  Kind kind() const { return kind_; }
  int httpStatus() const { return httpStatus_; }

 private:
  Kind kind_;
  int httpStatus_;
};

}  // namespace ov::cloud
