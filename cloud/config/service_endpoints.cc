#include "cloud/config/service_endpoints.h"

#include <glib.h>

#include "cloud/config/configuration_exception.h"
#include "platform/http/url_policy.h"

namespace ov::cloud {
namespace {

std::string regional(std::string_view service, const std::string& region) {
  return "https://" + std::string(service) + "." + region + ".amazonaws.com";
}

std::string checked(std::string url, const char* what) {
  if (!isSecureOrLoopback(url)) {
    throw ConfigurationException(std::string("The ") + what + " endpoint must be an https address");
  }
  return url;
}

}  // namespace

bool isSecureOrLoopback(std::string_view url) {
  return http::isSecureUrl(url);
}

std::string realtimeEndpointFor(std::string_view graphqlUrl) {
  std::string url(graphqlUrl);
  const auto parts = http::parseUrl(url);
  const std::size_t schemeEnd = url.find(':');
  if (!parts || schemeEnd == std::string::npos) {
    return url;
  }
  url.replace(0, schemeEnd, parts->scheme == "https" ? "wss" : "ws");
  const std::size_t hostStart = url.find(parts->host);
  if (const std::size_t at = url.find("appsync-api");
      at != std::string::npos && hostStart != std::string::npos && at >= hostStart &&
      at < hostStart + parts->host.size()) {
    url.replace(at, std::string_view("appsync-api").size(), "appsync-realtime-api");
    return url;
  }
  while (url.ends_with("/")) {
    url.pop_back();
  }
  return url + "/realtime";
}

ServiceEndpoints ServiceEndpoints::resolve(const CloudConfig& config,
                                           const settings::EndpointOverrides& overrides) {
  ServiceEndpoints endpoints;
  if (config.auth) {
    const std::string& region = config.auth->region;
    endpoints.cognitoIdp =
        checked(overrides.cognitoIdp.value_or(regional("cognito-idp", region)), "user pool");
    endpoints.cognitoIdentity = checked(
        overrides.cognitoIdentity.value_or(regional("cognito-identity", region)), "identity pool");
  }
  if (config.storage) {
    endpoints.s3 =
        checked(overrides.s3.value_or(regional("s3", config.storage->region)), "object storage");
  }
  if (config.data) {
    endpoints.graphql = checked(overrides.graphql.value_or(config.data->url), "GraphQL");
    endpoints.graphqlRealtime = realtimeEndpointFor(endpoints.graphql);
  }
  return endpoints;
}

}  // namespace ov::cloud
