#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "cloud/api/graphql_client.h"
#include "cloud/auth/auth_client.h"
#include "cloud/config/cloud_config.h"
#include "cloud/config/service_endpoints.h"
#include "cloud/storage/object_storage.h"
#include "platform/async/clock.h"
#include "platform/http/client.h"
#include "platform/secure_store/secure_store.h"
#include "platform/settings/installation_settings.h"

namespace ov::cloud {

// The cloud client the application's services use: configured once from the embedded document,
// then the way to authentication, the GraphQL API and object storage. The composition root owns
// the application's one client.
//
//   ov::cloud::CloudClient cloud({.settings = settings, .store = keyring});
//   cloud.configure(ov::amplifyConfig);            // start-up, once
//   co_await cloud.auth().restore();               // the keyring's session, if any
//   auto reply = co_await cloud.api().query(ModelRequests::get(Account::schema(), id));
class CloudClient {
 public:
  struct Dependencies {
    const settings::InstallationSettings& settings;
    // The keyring the session is kept in.
    secure_store::SecureStore& store;
    async::Clock* clock = nullptr;  // else a system clock of the client's own
    // Where a sign-out the keyring missed is remembered; else in the user's data folder.
    std::optional<std::filesystem::path> signOutMarker;
  };

  explicit CloudClient(Dependencies dependencies);
  ~CloudClient();
  CloudClient(const CloudClient&) = delete;
  CloudClient& operator=(const CloudClient&) = delete;

  // Throws ConfigurationException for a document that is not a configuration object, an
  // insecure endpoint, or when this client is configured already.
  void configure(std::string_view document);
  bool isConfigured() const { return config_ != nullptr; }

  // Each throws ConfigurationException before configure() or without the document's section.
  AuthClient& auth();
  GraphQLClient& api();
  ObjectStorage& storage();
  const CloudConfig& config() const;
  const ServiceEndpoints& endpoints() const;

 private:
  Dependencies dependencies_;
  async::SystemClock systemClock_;
  http::Client http_;
  std::unique_ptr<CloudConfig> config_;
  std::unique_ptr<ServiceEndpoints> endpoints_;
  std::unique_ptr<AuthClient> auth_;
  std::unique_ptr<GraphQLClient> api_;
  std::unique_ptr<ObjectStorage> storage_;
};

}  // namespace ov::cloud
