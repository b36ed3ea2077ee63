#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/error/error.h"

namespace ov::cloud {

enum class AuthErrorKind {
  notAuthorized,
  userNotFound,
  userNotConfirmed,
  passwordResetRequired,
  codeMismatch,
  expiredCode,
  alreadyConfirmed,
  limitExceeded,
  network,
  signedOut,  // the operation needs a signed-in user and there is none
  other,
};

std::string_view authErrorKindName(AuthErrorKind kind);

// Every failure of the authentication client. what() is the service's own message (shown to the
// user); serviceType() the service's error name ("NotAuthorizedException") when it gave one.
class AuthException : public ov::Error {
 public:
  AuthException(AuthErrorKind kind, const std::string& message, std::string serviceType = {})
      : ov::Error(message), kind_(kind), serviceType_(std::move(serviceType)) {}

  // The kind the service's error name and message stand for.
  static AuthException fromService(std::string_view type, const std::string& message);

  AuthErrorKind kind() const { return kind_; }
  const std::string& serviceType() const { return serviceType_; }

 private:
  AuthErrorKind kind_;
  std::string serviceType_;
};

}  // namespace ov::cloud
