/*
 * Sends the watch-link requests and turns their JSON answers into accounts, pairing codes or
 * nothing. Each request method builds its address and body, then awaits call(), where the token,
 * headers, timeouts and error handling are applied alike. A status other than 200 leaves call() as
 * GarminApiException, so the code after the await sees only successful answers, decoded to a JSON
 * object. Text placed in an address goes through the two encoders first.
 */
#include "app/watch_link/garmin_service.h"

#include "cloud/api/rest_headers.h"
#include "platform/http/url_policy.h"
#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

using json::Json;

bool unreservedInComponent(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' ||
         c == ')';
}

// Narrower than the path set: ! ' ( ) are escaped here but kept there.
bool unreservedInQuery(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~' || c == '*';
}

// Works byte by byte, so a UTF-8 letter becomes several escapes: "a b/é" gives "a%20b%2F%C3%A9"
// for a path and "a+b%2F%C3%A9" for a query. A literal "+" is in neither kept set and becomes
// "%2B", so it cannot be mistaken for a blank.
template <typename Keep>
std::string percentEncode(std::string_view text, Keep keep, bool blankAsPlus) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative and index before kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else if (c == ' ' && blankAsPlus) {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string GarminService::baseUrlFor(std::string_view host) {
  const std::string https = "https://" + std::string(host);
  const std::string plain = "http://" + std::string(host);
  // The URL policy is asked about the plain address; https is used whenever it refuses that.
  return (http::isSecureUrl(plain) ? plain : https) + "/v1";
}

bool GarminService::isEnabledFor(std::optional<std::string_view> email,
                                 const settings::EmailAllowList& allowList) {
  return allowList.contains(email);
}

std::string GarminService::encodePathComponent(std::string_view text) {
  return percentEncode(text, unreservedInComponent, false);
}

std::string GarminService::encodeQueryValue(std::string_view text) {
  return percentEncode(text, unreservedInQuery, true);
}

GarminService::GarminService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

async::Task<Json> GarminService::call(http::Request request) {
  // Fetched anew for each call, and before anything is sent: if it throws, no request goes out.
  auto token = deps_.idToken();
  const std::string idToken = co_await token;
  const http::Headers headers = cloud::restHeaders(idToken);
  for (const auto& [name, value] : headers.fields())
    request.headers.set(name, value);
  request.connectTimeout = deps_.timeout;
  request.idleTimeout = deps_.timeout;
  auto sending = deps_.http->send(std::move(request));
  const http::Response response = co_await sending;
  const std::string body = response.text();
  if (response.status != 200) {
    // A gateway's error page is not JSON: it names no error, and its parse error is no message.
    const Json failure = Json::parse(body, nullptr, false);
    // An "error" of null counts as unnamed, so it gives "Request failed" rather than the text of a
    // null.
    const bool named =
        failure.is_object() && failure.contains("error") && !failure["error"].is_null();
    throw GarminApiException(response.status,
                             named ? json::textOf(failure["error"]) : "Request failed");
  }
  // A 200 with an empty body counts as {}, which lets calls without an answer succeed; other text
  // must parse to an object.
  Json decoded = Json::object();
  if (!body.empty()) {
    decoded = Json::parse(body);
    if (!decoded.is_object())
      throw json::TypeError("The watch-link answer is not an object");
  }
  co_return decoded;
}

async::Task<std::vector<WatchAccount>> GarminService::watchAccounts() {
  auto calling = call(http::Request::get(deps_.baseUrl + "/me/watch-accounts"));
  const Json answer = co_await calling;
  std::vector<WatchAccount> accounts;
  // A missing or null list means no accounts; a value of another type is an error.
  if (answer.contains("accounts") && !answer["accounts"].is_null()) {
    if (!answer["accounts"].is_array())
      throw json::TypeError("accounts is not a list");
    for (const Json& entry : answer["accounts"])
      accounts.push_back(WatchAccount::fromJson(entry));
  }
  co_return accounts;
}

async::Task<PairingCode> GarminService::startPairing(std::string custID) {
  http::Request request = http::Request::post(deps_.baseUrl + "/devices/pair/start");
  request.setJson(Json{{"custID", custID}});
  auto calling = call(std::move(request));
  const Json answer = co_await calling;
  co_return PairingCode::fromJson(answer);
}

async::Task<std::optional<std::string>> GarminService::approveLink(std::string custID,
                                                                   std::string code) {
  http::Request request = http::Request::post(deps_.baseUrl + "/devices/link/approve");
  request.setJson(Json{{"custID", custID}, {"code", code}});
  auto calling = call(std::move(request));
  const Json answer = co_await calling;
  co_return json::optString(answer, "account");
}

async::Task<void> GarminService::revokeDevice(std::string custID, std::string deviceId) {
  // The ID must stay one path segment: "a/b" is sent as "a%2Fb". The answer is dropped, but a
  // refusal still throws.
  auto calling =
      call(http::Request::del(deps_.baseUrl + "/me/devices/" + encodePathComponent(deviceId) +
                              "?custID=" + encodeQueryValue(custID)));
  co_await calling;
}

}  // namespace ov
