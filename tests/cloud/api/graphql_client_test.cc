#include "cloud/api/graphql_client.h"

#include <gtest/gtest.h>

#include "cloud/api/api_exception.h"
#include "platform/async/run_until_complete.h"
#include "tests/support/soup_test_server.h"

namespace ov::cloud {
namespace {

using async::runUntilComplete;

void respond(SoupServerMessage* m, unsigned status, std::string_view type, std::string_view body) {
  soup_server_message_set_status(m, status, nullptr);
  soup_server_message_set_response(m, std::string(type).c_str(), SOUP_MEMORY_COPY, body.data(),
                                   body.size());
}

// The API faked on a local server: /graphql answers data with an error, /broken HTTP 502 text.
class GraphQLClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/graphql", [](SoupServerMessage* m) {
      respond(m, 200, "application/json", R"({"data": {"getThing": {"id": "1", "n": 2}},
        "errors": [{"message": "Not Authorized to access owner", "errorType": "Unauthorized",
                    "path": ["getThing", "owner"]}, {"message": "plain"}]})");
    });
    server_.handle("/broken", [](SoupServerMessage* m) {
      respond(m, 502, "text/html", "<html>Bad gateway</html>");
    });
    server_.handle("/unauthorized", [](SoupServerMessage* m) {
      respond(m, 401, "application/json",
              R"({"errors": [{"errorType": "UnauthorizedException", "message": "Missing"}]})");
    });
    server_.start();
  }

  GraphQLClient client(const std::string& path) {
    DataConfig config;
    config.region = "us-east-1";
    config.apiKey = "da2-testkey";
    config.defaultAuthorizationType = "API_KEY";
    return GraphQLClient(config, server_.url(path), http_, nullptr, clock_);
  }

  ov::testing::SoupTestServer server_;
  http::Client http_;
  async::SystemClock clock_;
};

TEST_F(GraphQLClientTest, PostsTheDocumentWithKeyAndFreshRequestIds) {
  GraphQLClient api = client("/graphql");
  GraphQLRequest request;
  request.document = "query GetThing($id: ID!) { getThing(id: $id) { id n } }";
  request.variables = {{"id", "1"}};
  request.operationName = "GetThing";
  const GraphQLResponse first = runUntilComplete(api.query(request));
  request.operationName.clear();
  const GraphQLResponse second = runUntilComplete(api.query(request));

  const auto received = server_.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].headers.at("x-api-key"), "da2-testkey");
  EXPECT_EQ(received[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(received[0].body,
            R"({"query":"query GetThing($id: ID!) { getThing(id: $id) { id n } }",)"
            R"("variables":{"id":"1"},"operationName":"GetThing"})");
  EXPECT_EQ(received[1].body.find("operationName"), std::string::npos);

  EXPECT_EQ(received[0].headers.at(GraphQLClient::kRequestIdHeader), first.requestId);
  EXPECT_EQ(received[1].headers.at(GraphQLClient::kRequestIdHeader), second.requestId);
  EXPECT_NE(first.requestId, second.requestId);
  EXPECT_EQ(first.requestId.size(), 36u);
  EXPECT_EQ(first.requestId[14], '4');
}

TEST_F(GraphQLClientTest, DataAndErrorsBothKept) {
  GraphQLClient api = client("/graphql");
  const GraphQLResponse response = runUntilComplete(api.query({"query { getThing { id } }"}));
  EXPECT_EQ(response.data["getThing"]["n"], 2);
  EXPECT_EQ(response.dataText(), R"({"getThing":{"id":"1","n":2}})");
  ASSERT_EQ(response.errors.size(), 2u);
  EXPECT_EQ(response.errors[0].message, "Not Authorized to access owner");
  EXPECT_EQ(response.errors[0].errorType, "Unauthorized");
  EXPECT_EQ(response.errors[0].path.dump(), R"(["getThing","owner"])");
  EXPECT_EQ(response.errors[1].errorType, "");
  EXPECT_TRUE(response.errors[1].path.is_null());
}

TEST_F(GraphQLClientTest, TransportFailuresAreExceptions) {
  GraphQLClient broken = client("/broken");
  try {
    runUntilComplete(broken.query({"query { x }"}));
    FAIL();
  } catch (const ApiException& error) {
    EXPECT_EQ(error.kind(), ApiException::Kind::httpStatus);
    EXPECT_EQ(error.httpStatus(), 502);
  }
  DataConfig config;
  config.apiKey = "k";
  config.defaultAuthorizationType = "API_KEY";
  GraphQLClient offline(config, "http://127.0.0.1:9/graphql", http_, nullptr, clock_);
  try {
    runUntilComplete(offline.query({"query { x }"}));
    FAIL();
  } catch (const ApiException& error) {
    EXPECT_EQ(error.kind(), ApiException::Kind::network);
  }
}

TEST_F(GraphQLClientTest, UnauthorizedApiKeyAnswerIsAGraphQLError) {
  GraphQLClient api = client("/unauthorized");
  const GraphQLResponse response = runUntilComplete(api.query({"query { x }"}));
  EXPECT_EQ(response.httpStatus, 401);
  ASSERT_EQ(response.errors.size(), 1u);
  EXPECT_EQ(response.errors[0].errorType, "UnauthorizedException");
  EXPECT_EQ(server_.requestCount("/unauthorized"), 1);
}

TEST_F(GraphQLClientTest, UserPoolModeWithoutAuthenticationHasNoCredentials) {
  GraphQLClient api = client("/graphql");
  GraphQLRequest request{"query { x }"};
  request.authorizationMode = AuthorizationMode::userPool;
  try {
    runUntilComplete(api.query(request));
    FAIL();
  } catch (const ApiException& error) {
    EXPECT_EQ(error.kind(), ApiException::Kind::noCredentials);
  }
  EXPECT_EQ(server_.requestCount("/graphql"), 0);
}

}  // namespace
}  // namespace ov::cloud
