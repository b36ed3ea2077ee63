#include "tests/cloud/support/devcloud_session.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/models/amplify_config.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/random.h"

namespace ov::testing {
namespace {

DevCloudAddresses readAddresses() {
  const char* file = std::getenv("ORVANTA_DEVCLOUD_ENDPOINTS");
  if (file == nullptr || *file == '\0') {
    return {"http://127.0.0.1:47310",         "http://127.0.0.1:47320", "http://127.0.0.1:47340",
            "http://127.0.0.1:47330/graphql", "http://127.0.0.1:47360", "http://127.0.0.1:47370",
            "http://127.0.0.1:47380",         "http://127.0.0.1:47350"};
  }
  std::ifstream in(file);
  if (!in.is_open()) {
    throw std::runtime_error(std::string("No dev cloud endpoints at ") + file +
                             ": run the test through ctest, whose devcloud fixture starts one");
  }
  const auto json = nlohmann::json::parse(in, nullptr, false);
  DevCloudAddresses out;
  const std::pair<const char*, std::string*> keys[] = {{"cognitoIdp", &out.cognitoIdp},
                                                       {"cognitoIdentity", &out.cognitoIdentity},
                                                       {"s3", &out.s3},
                                                       {"graphql", &out.graphql},
                                                       {"control", &out.control},
                                                       {"publicReports", &out.publicReports},
                                                       {"watchLink", &out.watchLink},
                                                       {"reportChat", &out.reportChat}};
  for (const auto& [key, value] : keys) {
    if (!json.is_object() || !json.contains(key) || !json[key].is_string()) {
      throw std::runtime_error(std::string(file) + ": no \"" + key + "\" address");
    }
    *value = json[key].get<std::string>();
  }
  return out;
}

nlohmann::ordered_json endpointsJson() {
  const DevCloudAddresses& at = DevCloud::addresses();
  return {{"cognitoIdp", at.cognitoIdp},
          {"cognitoIdentity", at.cognitoIdentity},
          {"s3", at.s3},
          {"graphql", at.graphql},
          {"reportChat", at.reportChat}};
}

}  // namespace

const DevCloudAddresses& DevCloud::addresses() {
  static const DevCloudAddresses addresses = readAddresses();
  return addresses;
}

std::string DevCloud::control(const std::string& path) {
  return addresses().control + path;
}

const cloud::CloudConfig& DevCloud::config() {
  static const cloud::CloudConfig config = cloud::CloudConfig::parse(amplifyConfig);
  return config;
}

const cloud::ServiceEndpoints& DevCloud::endpoints() {
  static const cloud::ServiceEndpoints endpoints = [] {
    settings::EndpointOverrides overrides;
    overrides.cognitoIdp = addresses().cognitoIdp;
    overrides.cognitoIdentity = addresses().cognitoIdentity;
    overrides.s3 = addresses().s3;
    overrides.graphql = addresses().graphql;
    return cloud::ServiceEndpoints::resolve(config(), overrides);
  }();
  return endpoints;
}

settings::InstallationSettings DevCloud::installation(nlohmann::ordered_json extra) {
  extra["endpoints"] = endpointsJson();
  if (!extra.contains("watchLinkHost")) {
    const std::string& watch = addresses().watchLink;
    extra["watchLinkHost"] = watch.substr(watch.find("://") + 3);
  }
  return settings::InstallationSettings::fromJson(extra);
}

nlohmann::ordered_json DevCloud::installationJson(const std::filesystem::path& build) {
  std::ifstream in(build / "share/orvanta/installation.json");
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(in);
  json["endpoints"] = endpointsJson();
  // The setting names a host (and port); the program speaks plain HTTP to a loopback host.
  const std::string& reports = addresses().publicReports;
  json["publicReportsHost"] = reports.substr(reports.find("://") + 3);
  const std::string& watch = addresses().watchLink;
  json["watchLinkHost"] = watch.substr(watch.find("://") + 3);
  return json;
}

std::unique_ptr<cloud::AuthClient> DevCloud::authClient(http::Client& http,
                                                        secure_store::SecureStore& keyring,
                                                        async::Clock& clock, cloud::AuthFlow flow) {
  return std::make_unique<cloud::AuthClient>(*config().auth, endpoints(), flow, http, keyring,
                                             clock);
}

std::string DevCloud::lastCode(http::Client& http, const std::string& email) {
  char* escaped = g_uri_escape_string(email.c_str(), nullptr, FALSE);
  const std::string url = control(std::string("/codes?email=") + escaped);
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
