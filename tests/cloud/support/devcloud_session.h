#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cloud/auth/auth_client.h"
#include "cloud/config/cloud_config.h"
#include "cloud/config/service_endpoints.h"
#include "platform/async/clock.h"
#include "platform/http/client.h"
#include "platform/secure_store/secure_store.h"
#include "platform/settings/installation_settings.h"

namespace ov::testing {

// Where this test run's dev cloud listens: the file its fixture's dev cloud writes, named by
// ORVANTA_DEVCLOUD_ENDPOINTS; without that variable, the default ports of `scripts/devcloud start`.
struct DevCloudAddresses {
  std::string cognitoIdp;
  std::string cognitoIdentity;
  std::string s3;
  std::string graphql;
  std::string control;
  std::string publicReports;
  std::string watchLink;
  std::string reportChat;
};

// The dev cloud as the tests reach it: the embedded document, the loopback endpoints, and the
// control API for the codes the user pool "mails".
struct DevCloud {
  // Throws std::runtime_error when the named file is missing or incomplete.
  static const DevCloudAddresses& addresses();
  // The control API's address followed by `path`.
  static std::string control(const std::string& path);
  static const cloud::CloudConfig& config();
  static const cloud::ServiceEndpoints& endpoints();
  // The installation settings of a build on the dev cloud: its endpoints, plus `extra` keys.
  static settings::InstallationSettings installation(
      nlohmann::ordered_json extra = nlohmann::ordered_json::object());
  // The same settings as a file's JSON: the shipped file of `build` with this run's endpoints,
  // public reports host and watch-link host.
  static nlohmann::ordered_json installationJson(const std::filesystem::path& build);

  // A new AuthClient on the dev cloud that keeps its session in `keyring`.
  static std::unique_ptr<cloud::AuthClient> authClient(
      http::Client& http, secure_store::SecureStore& keyring, async::Clock& clock,
      cloud::AuthFlow flow = cloud::AuthFlow::userSrp);

  // The last code the user pool sent to `email`.
  static std::string lastCode(http::Client& http, const std::string& email);
  // A fresh address for a new login.
  static std::string uniqueEmail(const std::string& tag);
};

// Holds the process's session-bus connection, not exiting when it closes, from after the private
// keyring's set-up to the end: otherwise GLib may make a new connection (network monitor, proxy
// resolver) that raises SIGTERM when the private bus stops. Add it after the KeyringEnvironment.
class SessionBusHold : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  GDBusConnection* bus_ = nullptr;
};

// The current TOTP code of a Base32 secret, computed by oathtool.
std::string oathtoolTotp(const std::string& secret);

}  // namespace ov::testing
