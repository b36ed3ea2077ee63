/*
 * Sends GraphQL documents over HTTP and provides the authorisation for both requests and
 * subscriptions. query() chooses the mode and decides on a retry; send() builds the request, has
 * authorize() add the credentials, posts it and sorts the answer into a response or an
 * ApiException. Subscriptions go to the shared real-time connection, which calls back into
 * realtimeAuthorization() for its credentials.
 */
#include "cloud/api/graphql_client.h"

#include <glib.h>

#include "cloud/api/api_exception.h"
#include "cloud/api/realtime_authorization.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/config/service_endpoints.h"
#include "platform/crypto/random.h"
#include "platform/http/http_error.h"
#include "platform/json/json_member.h"
#include "platform/log/log.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("GraphQL");

// An unrecognised or empty name falls back to the user pool, so a misspelt type shows up as a
// demand for a signed-in user.
AuthorizationMode modeNamed(const std::string& name) {
  if (name == "API_KEY")
    return AuthorizationMode::apiKey;
  if (name == "AWS_IAM")
    return AuthorizationMode::iam;
  return AuthorizationMode::userPool;
}

}  // namespace

// Members initialise in the header's order, so config_ and endpoint_ are filled before
// defaultMode_, signer_ and realtime_ read them; the parameters are moved from by then. The
// callback captures this, so the client must stay at its address while the connection can call it.
GraphQLClient::GraphQLClient(DataConfig config, std::string endpoint, http::Client& http,
                             AuthClient* auth, async::Clock& clock,
                             RealtimeConnection::Options realtimeOptions)
    : config_(std::move(config)),
      endpoint_(std::move(endpoint)),
      http_(http),
      auth_(auth),
      clock_(clock),
      defaultMode_(modeNamed(config_.defaultAuthorizationType)),
      signer_(config_.region, "appsync"),
      realtime_(
          realtimeEndpointFor(endpoint_),
          [this](AuthorizationMode mode) { return realtimeAuthorization(mode); }, http_, clock_,
          std::move(realtimeOptions)) {}

std::unique_ptr<GraphQLSubscription> GraphQLClient::subscribe(GraphQLRequest request) {
  // Read the mode before the request is moved; inside the call below, the order of the two
  // arguments would be unspecified.
  const AuthorizationMode mode = request.authorizationMode.value_or(defaultMode_);
  return realtime_.subscribe(std::move(request), mode);
}

async::Task<json::Json> GraphQLClient::realtimeAuthorization(AuthorizationMode mode) {
  const std::string host = RealtimeAuthorization::hostOf(endpoint_);
  switch (mode) {
    case AuthorizationMode::apiKey:
      if (config_.apiKey.empty()) {
        throw ApiException(ApiException::Kind::noCredentials, "The API has no API key.");
      }
      co_return RealtimeAuthorization::apiKey(host, config_.apiKey, clock_.now());
    case AuthorizationMode::userPool: {
      if (auth_ == nullptr) {
        throw ApiException(ApiException::Kind::noCredentials, "No user pool is configured.");
      }
      // Takes the token without forcing a refresh, unlike the second attempt in query().
      auto fetching = auth_->idToken(false);
      const std::string token = co_await fetching;
      co_return RealtimeAuthorization::userPool(host, token);
    }
    case AuthorizationMode::iam:
      break;
  }
  // Only IAM gets here. A client whose default mode is IAM can subscribe only with requests that
  // name another mode.
  throw ApiException(ApiException::Kind::noCredentials,
                     "Subscriptions are not authorised with IAM credentials.");
}

async::Task<GraphQLResponse> GraphQLClient::query(GraphQLRequest request) {
  const AuthorizationMode mode = request.authorizationMode.value_or(defaultMode_);
  const bool mayRetry = mode == AuthorizationMode::userPool;
  // send() takes the request by reference; it lives in this coroutine's frame, which outlasts both
  // attempts.
  auto first = send(request, mode, false, mayRetry);
  GraphQLResponse response = co_await first;
  if (mayRetry && response.httpStatus == 401) {
    kLog.print("401 with a user-pool token; retrying once after a forced refresh");
    // The last argument is false, so a second 401 is treated like any other status: returned if it
    // has a GraphQL body, thrown if not. There is no third attempt.
    auto retry = send(request, mode, true, false);
    response = co_await retry;
  }
  co_return response;
}

async::Task<void> GraphQLClient::authorize(http::Request& request, AuthorizationMode mode,
                                           bool forceRefresh) {
  switch (mode) {
    case AuthorizationMode::apiKey:
      if (config_.apiKey.empty()) {
        throw ApiException(ApiException::Kind::noCredentials, "The API has no API key.");
      }
      request.headers.set("x-api-key", config_.apiKey);
      co_return;
    case AuthorizationMode::userPool: {
      if (auth_ == nullptr) {
        throw ApiException(ApiException::Kind::noCredentials, "No user pool is configured.");
      }
      auto fetching = auth_->idToken(forceRefresh);
      const std::string token = co_await fetching;
      request.headers.set("Authorization", token);
      co_return;
    }
    case AuthorizationMode::iam: {
      if (auth_ == nullptr) {
        throw ApiException(ApiException::Kind::noCredentials, "No identity pool is configured.");
      }
      auto fetching = auth_->credentials();
      const AwsCredentials credentials = co_await fetching;
      // The path stays percent-encoded through parsing and is decoded once below: "/a%20b" is
      // signed as "/a b". A path with a malformed escape gives null and becomes "/".
      GUri* uri = g_uri_parse(request.url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
      if (uri == nullptr) {
        throw ApiException(ApiException::Kind::noCredentials, "The API address is invalid.");
      }
      SignableRequest signable;
      signable.method = "POST";
      char* path = g_uri_unescape_string(g_uri_get_path(uri), nullptr);
      signable.path = path != nullptr ? path : "/";
      g_free(path);
      std::string host = g_uri_get_host(uri);
      if (g_uri_get_port(uri) > 0) {
        host += ":" + std::to_string(g_uri_get_port(uri));
      }
      g_uri_unref(uri);
      signable.headers = {{"Host", host}};
      // Headers already on the request go to the signer too; one added after authorize() would not
      // be covered.
      for (const auto& [name, value] : request.headers.fields()) {
        signable.headers.emplace_back(name, value);
      }
      signable.body = request.body;
      signer_.sign(signable, credentials, clock_.now());
      // Copies the signer's additions back to the request. Host serves the signature only and is
      // not set here.
      for (const auto& [name, value] : signable.headers) {
        if (name != "Host") {
          request.headers.set(name, value);
        }
      }
      co_return;
    }
  }
}

async::Task<GraphQLResponse> GraphQLClient::send(const GraphQLRequest& graphql,
                                                 AuthorizationMode mode, bool forceRefresh,
                                                 bool retryOnUnauthorized) {
  json::Json body = {{"query", graphql.document}, {"variables", graphql.variables}};
  if (!graphql.operationName.empty()) {
    body["operationName"] = graphql.operationName;
  }
  http::Request request = http::Request::post(endpoint_);
  request.setJson(body);
  // Made anew on each call, so a retry is logged under a different id from the first attempt.
  const std::string requestId = crypto::uuidV4();
  request.headers.set(kRequestIdHeader, requestId);
  // Authorisation comes after the body and headers because IAM signs them. It is also outside the
  // try block, so missing credentials reach the caller as they are, not as a network error.
  auto authorizing = authorize(request, mode, forceRefresh);
  co_await authorizing;

  http::Response response;
  try {
    auto sending = http_.send(std::move(request));
    response = co_await sending;
  } catch (const http::HttpError& error) {
    // The transport's detail goes to the log only; the caller gets a general message.
    kLog.print(std::string("Request ") + requestId + " failed: " + error.what());
    throw ApiException(ApiException::Kind::network, "A network error occurred.");
  }
  json::Json answer;
  try {
    answer = response.json();
  } catch (const std::exception&) {
    // An unreadable body becomes null, fails the object test below and is then judged by its HTTP
    // status.
    answer = nullptr;
  }
  // Either key is enough, whatever the status: HTTP 400 with an "errors" list is returned as a
  // response with httpStatus 400, not thrown.
  const bool graphqlBody =
      answer.is_object() && (answer.contains("data") || answer.contains("errors"));
  // Must precede the body check: a 401 without a GraphQL body would throw there, and query() could
  // not retry.
  if (retryOnUnauthorized && response.status == 401) {
    GraphQLResponse unauthorized;
    unauthorized.httpStatus = 401;
    unauthorized.requestId = requestId;
    co_return unauthorized;
  }
  if (!graphqlBody) {
    kLog.print("Request " + requestId + " answered HTTP " + std::to_string(response.status));
    // A 200 with an HTML page is invalidResponse; a 502 with the same page is httpStatus.
    if (response.ok()) {
      throw ApiException(ApiException::Kind::invalidResponse,
                         "The API's answer is not a GraphQL response.", response.status);
    }
    throw ApiException(ApiException::Kind::httpStatus,
                       "The API answered HTTP " + std::to_string(response.status) + ".",
                       response.status);
  }
  GraphQLResponse result;
  result.data = json::member(answer, "data");
  result.errors = GraphQLResponseError::listFrom(answer);
  result.requestId = requestId;
  result.httpStatus = response.status;
  if (result.hasErrors()) {
    kLog.print("Request " + requestId + " answered " + std::to_string(result.errors.size()) +
               " error(s), first " + result.errors.front().errorType);
  }
  co_return result;
}

}  // namespace ov::cloud
