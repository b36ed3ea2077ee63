#include "cloud/auth/auth_exception.h"

#include <algorithm>
#include <cctype>

namespace ov::cloud {
namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

}  // namespace

std::string_view authErrorKindName(AuthErrorKind kind) {
  switch (kind) {
    case AuthErrorKind::notAuthorized:
      return "NotAuthorized";
    case AuthErrorKind::userNotFound:
      return "UserNotFound";
    case AuthErrorKind::userNotConfirmed:
      return "UserNotConfirmed";
    case AuthErrorKind::passwordResetRequired:
      return "PasswordResetRequired";
    case AuthErrorKind::codeMismatch:
      return "CodeMismatch";
    case AuthErrorKind::expiredCode:
      return "ExpiredCode";
    case AuthErrorKind::alreadyConfirmed:
      return "AlreadyConfirmed";
    case AuthErrorKind::limitExceeded:
      return "LimitExceeded";
    case AuthErrorKind::network:
      return "Network";
    case AuthErrorKind::signedOut:
      return "SignedOut";
    case AuthErrorKind::other:
      break;
  }
  return "Other";
}

AuthException AuthException::fromService(std::string_view type, const std::string& message) {
  // Some answers prefix the name with a namespace ("aws.cognito#NotAuthorizedException").
  if (const std::size_t hash = type.rfind('#'); hash != std::string_view::npos) {
    type = type.substr(hash + 1);
  }
  AuthErrorKind kind = AuthErrorKind::other;
  if (containsIgnoringCase(message, "current status is confirmed") ||
      containsIgnoringCase(message, "already confirmed")) {
    kind = AuthErrorKind::alreadyConfirmed;
  } else if (type == "NotAuthorizedException") {
    kind = AuthErrorKind::notAuthorized;
  } else if (type == "UserNotFoundException") {
    kind = AuthErrorKind::userNotFound;
  } else if (type == "UserNotConfirmedException") {
    kind = AuthErrorKind::userNotConfirmed;
  } else if (type == "PasswordResetRequiredException") {
    kind = AuthErrorKind::passwordResetRequired;
  } else if (type == "CodeMismatchException" || type == "EnableSoftwareTokenMFAException") {
    kind = AuthErrorKind::codeMismatch;
  } else if (type == "ExpiredCodeException") {
    kind = AuthErrorKind::expiredCode;
  } else if (type == "LimitExceededException" || type == "TooManyRequestsException" ||
             type == "TooManyFailedAttemptsException") {
    kind = AuthErrorKind::limitExceeded;
  }
  return AuthException(kind, message, std::string(type));
}

}  // namespace ov::cloud
