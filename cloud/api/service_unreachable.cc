/*
 * Classifies an exception by its run-time type and then by the kind it carries.
 */
#include "cloud/api/service_unreachable.h"

#include "cloud/api/api_exception.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/storage/storage_exception.h"
#include "platform/http/http_error.h"

namespace ov::cloud {

bool isServiceUnreachable(const std::exception& error) {
  // The first matching cast decides: an ApiException of another kind returns false here without
  // trying the later types. An exception of none of the four types also gives false.
  if (const auto* e = dynamic_cast<const ApiException*>(&error))
    return e->kind() == ApiException::Kind::network;
  if (const auto* e = dynamic_cast<const StorageException*>(&error))
    return e->kind() == StorageException::Kind::network;
  if (const auto* e = dynamic_cast<const AuthException*>(&error))
    return e->kind() == AuthErrorKind::network;
  if (const auto* e = dynamic_cast<const http::HttpError*>(&error))
    return e->kind() == http::HttpError::Kind::Network ||
           e->kind() == http::HttpError::Kind::Timeout;
  return false;
}

}  // namespace ov::cloud
