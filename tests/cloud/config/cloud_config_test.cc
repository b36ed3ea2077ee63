#include "cloud/config/cloud_config.h"

#include <gtest/gtest.h>

#include "app/models/amplify_config.h"
#include "cloud/config/configuration_exception.h"
#include "cloud/config/service_endpoints.h"

namespace ov::cloud {
namespace {

const char* const kMinimal = R"({
  "auth": {"user_pool_id": "eu-west-1_AbCdEfGhI", "aws_region": "eu-west-1",
           "user_pool_client_id": "client", "identity_pool_id": "eu-west-1:id"},
  "data": {"url": "https://abc.appsync-api.eu-west-1.amazonaws.com/graphql",
           "aws_region": "eu-west-1", "default_authorization_type": "AMAZON_COGNITO_USER_POOLS"},
  "storage": {"aws_region": "eu-west-1", "bucket_name": "avatars"},
  "version": "1.4"
})";

TEST(CloudConfigTest, ReadsTheEmbeddedDocument) {
  const CloudConfig config = CloudConfig::parse(amplifyConfig);
  ASSERT_TRUE(config.auth && config.data && config.storage);
  EXPECT_EQ(config.auth->region, "us-east-1");
  EXPECT_EQ(config.auth->poolName(), "OrvDev001");
  EXPECT_EQ(config.auth->mfaMethods, std::vector<std::string>{"TOTP"});
  EXPECT_EQ(config.auth->passwordPolicy.minLength, 8);
  EXPECT_TRUE(config.auth->passwordPolicy.requireSymbols);
  EXPECT_TRUE(config.auth->unauthenticatedIdentitiesEnabled);
  EXPECT_EQ(config.data->defaultAuthorizationType, "AMAZON_COGNITO_USER_POOLS");
  EXPECT_EQ(config.data->authorizationTypes, (std::vector<std::string>{"API_KEY", "AWS_IAM"}));
  EXPECT_EQ(config.data->modelIntrospection["models"].size(), 16u);
  EXPECT_EQ(config.version, "1.4");
  EXPECT_TRUE(config.custom.contains("ruraRivaUrl"));
}

TEST(CloudConfigTest, RefusesWhatIsNotAConfigurationObject) {
  const char* const cases[] = {"",
                               "not json",
                               "[]",
                               "\"text\"",
                               "42",
                               R"({"auth": []})",
                               R"({"auth": {"aws_region": "eu-west-1"}})",
                               R"({"data": {"url": 5}})",
                               R"({"version": 1.4})",
                               R"({"version": 2e308})",
                               R"({"auth": {"aws_region": -1e400}})"};
  for (const char* text : cases) {
    EXPECT_THROW(CloudConfig::parse(text), ConfigurationException) << text;
  }
}

TEST(CloudConfigTest, MissingMemberIsNamed) {
  try {
    CloudConfig::parse(R"({"auth": {"user_pool_id": "a_b", "aws_region": "r"}})");
    FAIL();
  } catch (const ConfigurationException& e) {
    EXPECT_STREQ(e.what(), "\"auth.user_pool_client_id\" is missing");
  }
}

TEST(ServiceEndpointsTest, RegionalEndpointsWithoutOverrides) {
  const auto endpoints = ServiceEndpoints::resolve(CloudConfig::parse(kMinimal), {});
  EXPECT_EQ(endpoints.cognitoIdp, "https://cognito-idp.eu-west-1.amazonaws.com");
  EXPECT_EQ(endpoints.cognitoIdentity, "https://cognito-identity.eu-west-1.amazonaws.com");
  EXPECT_EQ(endpoints.s3, "https://s3.eu-west-1.amazonaws.com");
  EXPECT_EQ(endpoints.graphqlRealtime,
            "wss://abc.appsync-realtime-api.eu-west-1.amazonaws.com/graphql");
}

TEST(ServiceEndpointsTest, OverridesOfTheInstallationWin) {
  settings::EndpointOverrides overrides;
  overrides.cognitoIdp = "http://127.0.0.1:47310";
  overrides.s3 = "http://localhost:47340";
  const auto endpoints = ServiceEndpoints::resolve(CloudConfig::parse(amplifyConfig), overrides);
  EXPECT_EQ(endpoints.cognitoIdp, "http://127.0.0.1:47310");
  EXPECT_EQ(endpoints.cognitoIdentity, "https://cognito-identity.us-east-1.amazonaws.com");
  EXPECT_EQ(endpoints.s3, "http://localhost:47340");
  EXPECT_EQ(endpoints.graphql, "http://127.0.0.1:47330/graphql");
  EXPECT_EQ(endpoints.graphqlRealtime, "ws://127.0.0.1:47330/graphql/realtime");

  // A dev cloud on ports of its own: the API and its real-time address follow the override.
  overrides.graphql = "http://127.0.0.1:40123/graphql";
  const auto moved = ServiceEndpoints::resolve(CloudConfig::parse(amplifyConfig), overrides);
  EXPECT_EQ(moved.graphql, "http://127.0.0.1:40123/graphql");
  EXPECT_EQ(moved.graphqlRealtime, "ws://127.0.0.1:40123/graphql/realtime");
}

TEST(ServiceEndpointsTest, PlainHttpOnlyForLoopback) {
  std::string text = kMinimal;
  text.replace(text.find("https://abc"), 11, "http://abc");
  EXPECT_THROW(ServiceEndpoints::resolve(CloudConfig::parse(text), {}), ConfigurationException);
  settings::EndpointOverrides overrides;
  overrides.cognitoIdp = "http://10.0.0.5:47310";
  EXPECT_THROW(ServiceEndpoints::resolve(CloudConfig::parse(kMinimal), overrides),
               ConfigurationException);
  settings::EndpointOverrides api;
  api.graphql = "http://10.0.0.5:47330/graphql";
  EXPECT_THROW(ServiceEndpoints::resolve(CloudConfig::parse(kMinimal), api),
               ConfigurationException);
}

TEST(ServiceEndpointsTest, SecureOrLoopbackTable) {
  const std::pair<std::string, bool> cases[] = {
      {"https://api.example.com/graphql", true},
      {"HTTPS://api.example.com/graphql", true},
      {"http://127.0.0.1:47330/graphql", true},
      {"http://LOCALHOST:1/", true},
      {"http://[::1]:1/", true},
      {"http://127.0.0.1.evil.example/graphql", false},
      {"http://127.evil.example/", false},
      {"http://api.example.com/graphql", false},
      {"ftp://127.0.0.1/", false},
      {std::string("https://api.example.com\0@evil.example/", 38), false},
  };
  for (const auto& [url, secure] : cases) {
    EXPECT_EQ(isSecureOrLoopback(url), secure) << url;
  }
}

TEST(ServiceEndpointsTest, RealtimeAddressTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://x.appsync-api.us-east-1.amazonaws.com/graphql",
       "wss://x.appsync-realtime-api.us-east-1.amazonaws.com/graphql"},
      {"https://api.example.com/graphql", "wss://api.example.com/graphql/realtime"},
      {"http://127.0.0.1:47330/graphql", "ws://127.0.0.1:47330/graphql/realtime"},
      {"HTTPS://x.appsync-api.us-east-1.amazonaws.com/graphql",
       "wss://x.appsync-realtime-api.us-east-1.amazonaws.com/graphql"},
      {"Https://api.example.com/graphql/", "wss://api.example.com/graphql/realtime"},
      {"https://api.example.com/appsync-api/graphql",
       "wss://api.example.com/appsync-api/graphql/realtime"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(realtimeEndpointFor(in), out);
  }
}

}  // namespace
}  // namespace ov::cloud
