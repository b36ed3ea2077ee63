#include <gtest/gtest.h>

#include "app/models/account.h"
#include "app/models/amplify_config.h"
#include "app/models/app_config.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/config/configuration_exception.h"
#include "platform/async/run_until_complete.h"
#include "platform/log/log.h"
#include "platform/log/throttled_printer.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/keyring_session.h"

namespace ov::cloud {
namespace {

using testing::DevCloud;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

ModelIdentifier accountId(const std::string& email) {
  return ModelIdentifier("AccountModelIdentifier", {{"email", email}});
}

// A client configured from the embedded document with the dev cloud's settings.
class GraphQLDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation());
    cloud_ = std::make_unique<CloudClient>(
        CloudClient::Dependencies{.settings = *settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
  }
  void TearDown() override {
    AuthClient& auth = cloud_->auth();
    if (auth.isSignedIn())
      run(auth.signOut());
  }
  CloudClient& cloud() { return *cloud_; }
  void signIn(const std::string& email, const std::string& password) {
    ASSERT_TRUE(run(cloud().auth().signIn(email, password)).isSignedIn());
  }

  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  std::unique_ptr<CloudClient> cloud_;
};

TEST_F(GraphQLDevCloudTest, SecondConfigurationIsRefused) {
  EXPECT_THROW(cloud().configure(amplifyConfig), ConfigurationException);
  CloudClient fresh({.settings = *settings_, .store = keyring_});
  EXPECT_THROW(fresh.configure("[1, 2]"), ConfigurationException);
  EXPECT_FALSE(fresh.isConfigured());
  EXPECT_THROW(fresh.api(), ConfigurationException);
}

TEST_F(GraphQLDevCloudTest, ApiKeyReadsThePublicConfigurationRow) {
  GraphQLRequest request = ModelRequests::get(
      AppConfig::schema(), ModelIdentifier("AppConfigModelIdentifier", {{"id", "linux"}}));
  request.authorizationMode = AuthorizationMode::apiKey;
  const GraphQLResponse response = run(cloud().api().query(request));
  EXPECT_FALSE(response.hasErrors()) << response.errors.front().message;
  EXPECT_EQ(response.data["getAppConfig"]["id"], "linux");
}

TEST_F(GraphQLDevCloudTest, UserPoolReadsTheOwnAccountAndRequestIdsDiffer) {
  signIn("demo@orvanta.test", "OrvantaDemo#2026");
  const GraphQLRequest request =
      ModelRequests::get(Account::schema(), accountId("demo@orvanta.test"));
  const GraphQLResponse first = run(cloud().api().query(request));
  ASSERT_FALSE(first.hasErrors()) << first.errors.front().message;
  const auto account = decodeModel(Account::classType(), request, first);
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->modelIdentifier(), accountId("demo@orvanta.test"));
  const GraphQLResponse second = run(cloud().api().query(request));
  EXPECT_NE(first.requestId, second.requestId);
}

// Another login's record reads as one that does not exist, so a read never tells whether it does.
TEST_F(GraphQLDevCloudTest, OwnerOnlyRecordOfAnotherLoginReadsAsMissing) {
  signIn("admin@orvanta.test", "OrvantaAdmin#2026");
  for (const char* email : {"demo@orvanta.test", "nobody@orvanta.test"}) {
    const GraphQLRequest request = ModelRequests::get(Account::schema(), accountId(email));
    const GraphQLResponse response = run(cloud().api().query(request));
    EXPECT_FALSE(response.hasErrors()) << email;
    EXPECT_EQ(decodeModel(Account::classType(), request, response), nullptr) << email;
  }
}

TEST_F(GraphQLDevCloudTest, UserPoolModeSignedOutIsAnAuthenticationError) {
  const GraphQLRequest request =
      ModelRequests::get(Account::schema(), accountId("demo@orvanta.test"));
  try {
    run(cloud().api().query(request));
    FAIL();
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::signedOut);
  }
}

TEST_F(GraphQLDevCloudTest, A401IsRetriedOnceAfterAForcedRefresh) {
  signIn("demo@orvanta.test", "OrvantaDemo#2026");
  http::Client control;
  http::Request fault = http::Request::post(testing::DevCloud::control("/faults"));
  fault.setJson(
      {{"service", "graphql"}, {"operation", "getAccount"}, {"status", 401}, {"times", 1}});
  ASSERT_EQ(run(control.send(std::move(fault))).status, 200);

  ov::testing::CapturedDiagnostics capture;
  const GraphQLRequest request =
      ModelRequests::get(Account::schema(), accountId("demo@orvanta.test"));
  const GraphQLResponse response = run(cloud().api().query(request));
  capture.stop();
  const std::vector<std::string>& lines = capture.lines();
  run(control.send(http::Request::del(testing::DevCloud::control("/faults"))));

  EXPECT_FALSE(response.hasErrors());
  EXPECT_EQ(response.httpStatus, 200);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Session refreshed") != std::string::npos;
                          }),
            1);
}

TEST_F(GraphQLDevCloudTest, IamRequestIsSignedWithIdentityPoolCredentials) {
  signIn("demo@orvanta.test", "OrvantaDemo#2026");
  GraphQLRequest request = ModelRequests::get(
      AppConfig::schema(), ModelIdentifier("AppConfigModelIdentifier", {{"id", "linux"}}));
  request.authorizationMode = AuthorizationMode::iam;
  const GraphQLResponse response = run(cloud().api().query(request));
  // The signature is accepted (no 401); the model's rules decide about the record itself.
  EXPECT_NE(response.httpStatus, 401);
  for (const auto& error : response.errors) {
    EXPECT_NE(error.errorType, "UnauthorizedException") << error.message;
  }
}

}  // namespace
}  // namespace ov::cloud
