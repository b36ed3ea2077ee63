#pragma once

#include <string>
#include <string_view>

namespace ov {

// How a read of the login's Account ended.
enum class AccountReadOutcome { read, notLinkedYet, sessionExpired, failed };

// The API refuses a login whose Account is not connected to the customer's data yet with
// "Unauthorized" errors about getAccount. True exactly when `errors` is not empty and each of
// them is of that kind. Works on any list of errors with `message` and `errorType`.
template <class Errors>
bool isAccountNotLinkedYet(const Errors& errors) {
  bool any = false;
  for (const auto& error : errors) {
    any = true;
    bool unauthorized = error.errorType == "Unauthorized";
    bool aboutAccount =
        std::string_view(error.message).find("Not Authorized to access getAccount") !=
        std::string_view::npos;
    if (!unauthorized && !aboutAccount)
      return false;
  }
  return any;
}

// An expired or revoked session is refused at the door (HTTP 401, "UnauthorizedException"): it
// needs a new sign-in, not a wait for the link.
template <class Errors>
bool isSessionRefused(int httpStatus, const Errors& errors) {
  if (httpStatus == 401)
    return true;
  for (const auto& error : errors) {
    if (error.errorType == "UnauthorizedException")
      return true;
  }
  return false;
}

template <class Errors>
AccountReadOutcome classifyAccountRead(int httpStatus, const Errors& errors) {
  if (isSessionRefused(httpStatus, errors))
    return AccountReadOutcome::sessionExpired;
  if (errors.empty())
    return AccountReadOutcome::read;
  return isAccountNotLinkedYet(errors) ? AccountReadOutcome::notLinkedYet
                                       : AccountReadOutcome::failed;
}

}  // namespace ov
