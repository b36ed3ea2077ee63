#include "tests/cloud/support/devcloud_session.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "app/models/amplify_config.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/random.h"

namespace ov::testing {
namespace {

constexpr const char* kUserPool = "http://127.0.0.1:47310";
constexpr const char* kIdentityPool = "http://127.0.0.1:47320";
constexpr const char* kObjectStore = "http://127.0.0.1:47340";

}  // namespace

const cloud::CloudConfig& DevCloud::config() {
  static const cloud::CloudConfig config = cloud::CloudConfig::parse(amplifyConfig);
  return config;
}

const cloud::ServiceEndpoints& DevCloud::endpoints() {
  static const cloud::ServiceEndpoints endpoints = [] {
    settings::EndpointOverrides overrides;
    overrides.cognitoIdp = kUserPool;
    overrides.cognitoIdentity = kIdentityPool;
    overrides.s3 = kObjectStore;
    return cloud::ServiceEndpoints::resolve(config(), overrides);
  }();
  return endpoints;
}

settings::InstallationSettings DevCloud::installation(nlohmann::ordered_json extra) {
  extra["endpoints"] = {
      {"cognitoIdp", kUserPool}, {"cognitoIdentity", kIdentityPool}, {"s3", kObjectStore}};
  return settings::InstallationSettings::fromJson(extra);
}

std::unique_ptr<cloud::AuthClient> DevCloud::authClient(http::Client& http, cloud::AuthFlow flow) {
  return std::make_unique<cloud::AuthClient>(*config().auth, endpoints(), flow, http,
                                             secure_store::SecureStore::instance(),
                                             async::Clock::instance());
}

std::string DevCloud::lastCode(http::Client& http, const std::string& email) {
  char* escaped = g_uri_escape_string(email.c_str(), nullptr, FALSE);
  const std::string url = std::string("http://127.0.0.1:47360/codes?email=") + escaped;
  g_free(escaped);
  const http::Response response = async::runUntilComplete(http.send(http::Request::get(url)));
  EXPECT_EQ(response.status, 200) << response.body;
  return response.json().value("code", "");
}

std::string DevCloud::uniqueEmail(const std::string& tag) {
  return tag + "-" + crypto::uuidV4().substr(0, 8) + "@orvanta.test";
}

void SessionBusHold::SetUp() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus_ != nullptr) {
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
  }
}

void SessionBusHold::TearDown() {
  // Kept to the end on purpose: released, a later g_bus_get would make one that exits on close.
}

std::string oathtoolTotp(const std::string& secret) {
  const char* argv[] = {"oathtool", "--totp", "-b", secret.c_str(), nullptr};
  char* out = nullptr;
  int status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                    nullptr, &out, nullptr, &status, &error)) {
    ADD_FAILURE() << "oathtool: " << error->message;
    g_error_free(error);
    return {};
  }
  std::string code = out != nullptr ? out : "";
  g_free(out);
  while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) {
    code.pop_back();
  }
  return code;
}

}  // namespace ov::testing
