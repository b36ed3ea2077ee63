#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/watch_link/watch_account.h"
#include "platform/async/task.h"
#include "platform/error/error.h"
#include "platform/http/client.h"
#include "platform/settings/email_allow_list.h"

namespace ov {

// A watch-link answer other than 200: what() is the service's `error` as text, or
// "Request failed".
class GarminApiException : public ov::Error {
 public:
  GarminApiException(int statusCode, const std::string& message)
      : ov::Error(message), statusCode_(statusCode) {}
  int statusCode() const { return statusCode_; }

 private:
  int statusCode_;
};

// The client of the watch-link REST service. It keeps nothing between calls; every call carries
// the REST authorisation headers with a fresh ID token and gives up after 15 seconds.
class GarminService {
 public:
  struct Dependencies {
    std::string baseUrl;  // from baseUrlFor()
    // The signed-in user's ID token; throws when there is none.
    std::function<async::Task<std::string>()> idToken;
    http::Client* http = nullptr;  // required
    std::chrono::milliseconds timeout{std::chrono::seconds(15)};
  };

  // "https://" + host + "/v1"; plain http for a loopback host (the dev cloud).
  static std::string baseUrlFor(std::string_view host);
  // Whether the watch link is offered to this login.
  static bool isEnabledFor(std::optional<std::string_view> email,
                           const settings::EmailAllowList& allowList);

  // Path pieces and query values as the service reads them: one encoded path component, and a
  // query value with blanks as "+".
  static std::string encodePathComponent(std::string_view text);
  static std::string encodeQueryValue(std::string_view text);

  explicit GarminService(Dependencies dependencies);

  async::Task<std::vector<WatchAccount>> watchAccounts();
  async::Task<PairingCode> startPairing(std::string custID);
  // The account's name as the service answers it, if any.
  async::Task<std::optional<std::string>> approveLink(std::string custID, std::string code);
  async::Task<void> revokeDevice(std::string custID, std::string deviceId);

 private:
  async::Task<json::Json> call(http::Request request);

  Dependencies deps_;
};

}  // namespace ov
