#pragma once

#include <string>
#include <string_view>

#include "cloud/config/cloud_config.h"
#include "platform/settings/installation_settings.h"

namespace ov::cloud {

// Where the client sends each service's requests: the installation's overrides (the dev cloud)
// or the service's regional endpoints. Every one is https unless its host is loopback.
struct ServiceEndpoints {
  std::string cognitoIdp;
  std::string cognitoIdentity;
  std::string s3;
  std::string graphql;
  std::string graphqlRealtime;

  // Throws ConfigurationException for an endpoint that is neither https nor loopback.
  static ServiceEndpoints resolve(const CloudConfig& config,
                                  const settings::EndpointOverrides& overrides);
};

// The API's real-time address as the service derives it: "appsync-api" hosts become
// "appsync-realtime-api" ones; other (custom) hosts get "/realtime" after the path. The scheme
// becomes wss (ws for plain http).
std::string realtimeEndpointFor(std::string_view graphqlUrl);

// True for an absolute https URL, or an http one whose host is loopback.
bool isSecureOrLoopback(std::string_view url);

}  // namespace ov::cloud
