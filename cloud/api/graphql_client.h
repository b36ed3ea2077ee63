#pragma once

#include <string>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/api/graphql_subscription.h"
#include "cloud/api/realtime_connection.h"
#include "cloud/auth/auth_client.h"
#include "cloud/auth/sigv4_signer.h"
#include "cloud/config/cloud_config.h"
#include "platform/async/clock.h"
#include "platform/http/client.h"

namespace ov::cloud {

// Sends GraphQL documents to the API: POST {query, variables, operationName?} with the request's
// authorisation and a new UUID v4 request id each time. A 401 answer to a user-pool request is
// retried once after a forced token refresh. Subscriptions share one real-time connection.
class GraphQLClient {
 public:
  // `auth` may be null when the deployment has no user pool (API key only).
  GraphQLClient(DataConfig config, std::string endpoint, http::Client& http, AuthClient* auth,
                async::Clock& clock, RealtimeConnection::Options realtimeOptions = {});

  // Queries and mutations alike. Throws ApiException for a transport failure, AuthException when
  // the user-pool mode has no signed-in user.
  async::Task<GraphQLResponse> query(GraphQLRequest request);

  // A live subscription (a `subscription` document) with the request's authorisation, user pool
  // or API key; its events arrive through the returned stream.
  std::unique_ptr<GraphQLSubscription> subscribe(GraphQLRequest request);
  RealtimeConnection& realtime() { return realtime_; }

  AuthorizationMode defaultMode() const { return defaultMode_; }

  static constexpr const char* kRequestIdHeader = "x-amz-request-id";

 private:
  async::Task<GraphQLResponse> send(const GraphQLRequest& request, AuthorizationMode mode,
                                    bool forceRefresh, bool retryOnUnauthorized);
  async::Task<void> authorize(http::Request& request, AuthorizationMode mode, bool forceRefresh);
  async::Task<json::Json> realtimeAuthorization(AuthorizationMode mode);

  DataConfig config_;
  std::string endpoint_;
  http::Client& http_;
  AuthClient* auth_;
  async::Clock& clock_;
  AuthorizationMode defaultMode_;
  SigV4Signer signer_;
  RealtimeConnection realtime_;
};

}  // namespace ov::cloud
