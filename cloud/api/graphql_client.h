#pragma once

#include <string>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/auth/auth_client.h"
#include "cloud/auth/sigv4_signer.h"
#include "cloud/config/cloud_config.h"
#include "platform/async/clock.h"
#include "platform/http/client.h"

namespace ov::cloud {

// Sends GraphQL documents to the API: POST {query, variables, operationName?} with the request's
// authorisation and a new UUID v4 request id each time. A 401 answer to a user-pool request is
// retried once after a forced token refresh.
class GraphQLClient {
 public:
  // `auth` may be null when the deployment has no user pool (API key only).
  GraphQLClient(DataConfig config, std::string endpoint, http::Client& http, AuthClient* auth,
                async::Clock& clock);

  // Queries and mutations alike. Throws ApiException for a transport failure, AuthException when
  // the user-pool mode has no signed-in user.
  async::Task<GraphQLResponse> query(GraphQLRequest request);

  AuthorizationMode defaultMode() const { return defaultMode_; }

  static constexpr const char* kRequestIdHeader = "x-amz-request-id";

 private:
  async::Task<GraphQLResponse> send(const GraphQLRequest& request, AuthorizationMode mode,
                                    bool forceRefresh, bool retryOnUnauthorized);
  async::Task<void> authorize(http::Request& request, AuthorizationMode mode, bool forceRefresh);

  DataConfig config_;
  std::string endpoint_;
  http::Client& http_;
  AuthClient* auth_;
  async::Clock& clock_;
  AuthorizationMode defaultMode_;
  SigV4Signer signer_;
};

}  // namespace ov::cloud
