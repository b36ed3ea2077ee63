/*
 * Builds the cloud services from one configuration document and hands them out by reference.
 * configure() parses the document, resolves the endpoints, then creates authentication first,
 * because the GraphQL client and object storage both obtain credentials through it. All of them
 * share one HTTP client and one clock. The accessors throw until configure() has created what they
 * return.
 */
#include "cloud/api/cloud_client.h"

#include <glib.h>

#include <utility>

#include "cloud/config/configuration_exception.h"
#include "platform/desktop/app_id.h"

namespace ov::cloud {
namespace {

// Any name other than the exact "USER_PASSWORD_AUTH", an empty one included, selects SRP.
AuthFlow flowNamed(const std::string& name) {
  return name == "USER_PASSWORD_AUTH" ? AuthFlow::userPassword : AuthFlow::userSrp;
}

}  // namespace

CloudClient::CloudClient(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

CloudClient::~CloudClient() = default;

void CloudClient::configure(std::string_view document) {
  if (config_) {
    throw ConfigurationException("The cloud client is configured already");
  }
  // Parsing and resolving use locals, so a throw from either leaves the client as it was.
  auto config = std::make_unique<CloudConfig>(CloudConfig::parse(document));
  const settings::InstallationSettings& settings = dependencies_.settings;
  auto endpoints =
      std::make_unique<ServiceEndpoints>(ServiceEndpoints::resolve(*config, settings.endpoints()));
  secure_store::SecureStore& store = dependencies_.store;
  async::Clock& clock = dependencies_.clock != nullptr ? *dependencies_.clock : systemClock_;
  if (config->auth) {
    // The file name carries the pool client's id: id "abc" gives "signed-out-abc", so deployments
    // do not share a marker.
    const std::filesystem::path marker = dependencies_.signOutMarker.value_or(
        std::filesystem::path(g_get_user_data_dir()) / desktop::kAppId /
        ("signed-out-" + config->auth->userPoolClientId));
    auth_ = std::make_unique<AuthClient>(*config->auth, *endpoints, flowNamed(settings.authFlow()),
                                         http_, store, clock, marker);
  }
  if (config->data) {
    api_ = std::make_unique<GraphQLClient>(*config->data, endpoints->graphql, http_, auth_.get(),
                                           clock);
  }
  if (config->storage && auth_) {
    // The callbacks hold a plain pointer to the AuthClient. auth_ is declared before storage_ and
    // therefore destroyed after it.
    AuthClient* auth = auth_.get();
    ObjectStorage::Identity identity{[auth] { return auth->isSignedIn(); },
                                     [auth] { return auth->identityId(); },
                                     [auth](bool fresh) { return auth->credentials(fresh); }};
    storage_ = std::make_unique<ObjectStorage>(*config->storage, endpoints->s3, http_,
                                               std::move(identity), clock);
  }
  // config_ is set last: after a throw further up, isConfigured() still answers false.
  endpoints_ = std::move(endpoints);
  config_ = std::move(config);
}

AuthClient& CloudClient::auth() {
  if (!auth_) {
    throw ConfigurationException("Authentication is not configured");
  }
  return *auth_;
}

GraphQLClient& CloudClient::api() {
  if (!api_) {
    throw ConfigurationException("The GraphQL API is not configured");
  }
  return *api_;
}

ObjectStorage& CloudClient::storage() {
  if (!storage_) {
    throw ConfigurationException("Object storage is not configured");
  }
  return *storage_;
}

const CloudConfig& CloudClient::config() const {
  if (!config_) {
    throw ConfigurationException("The cloud client is not configured");
  }
  return *config_;
}

const ServiceEndpoints& CloudClient::endpoints() const {
  if (!endpoints_) {
    throw ConfigurationException("The cloud client is not configured");
  }
  return *endpoints_;
}

}  // namespace ov::cloud
