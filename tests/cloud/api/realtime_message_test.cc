/*
 * Checks the text side of the realtime protocol without opening a socket: the connection URL with
 * its authorization header, the messages a client sends, and the reading of what a server sends.
 * Text is compared exactly where the form on the wire matters, and parsed first where only the
 * content does. Malformed or unfamiliar server text has to come back as Type::unknown instead of
 * throwing.
 */
#include "cloud/api/realtime_message.h"

#include <gtest/gtest.h>

#include "cloud/api/realtime_authorization.h"
#include "platform/crypto/base64.h"

namespace ov::cloud {
namespace {

using json::Json;

// The handshake of the published protocol: standard Base64 of the JSON header object as
// `header`, the Base64 of "{}" ("e30=") as `payload`; the host is the GraphQL endpoint's.
TEST(RealtimeAuthorizationTest, ConnectionUrlCarriesTheHeaderObjectAndEmptyPayload) {
  // The token ends in "~>" because that puts a "+" into the Base64 text. A bare "+" in a query
  // string may be read as a space, so it has to travel as %2B, while the "=" padding stays as it
  // is.
  const Json header = RealtimeAuthorization::userPool("h.example", "ab~>");
  EXPECT_EQ(header.dump(), R"({"Authorization":"ab~>","host":"h.example"})");
  // Base64 "eyJBdXRob3JpemF0aW9uIjoiYWJ+PiIsImhvc3QiOiJoLmV4YW1wbGUifQ==", its "+" escaped.
  EXPECT_EQ(RealtimeAuthorization::connectionUrl("wss://h.example/graphql/realtime", header),
            "wss://h.example/graphql/realtime"
            "?header=eyJBdXRob3JpemF0aW9uIjoiYWJ%2BPiIsImhvc3QiOiJoLmV4YW1wbGUifQ=="
            "&payload=e30=");
  const crypto::Bytes payload = crypto::base64Decode("e30=");
  EXPECT_EQ(std::string(payload.begin(), payload.end()), "{}");
}

TEST(RealtimeAuthorizationTest, ApiKeyHeaderHasHostDateAndKey) {
  // The time is passed in and not read from a clock, which keeps the x-amz-date stamp fixed and
  // lets the whole header be compared as text.
  const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  EXPECT_EQ(RealtimeAuthorization::apiKey("127.0.0.1:47330", "da2-key", time).dump(),
            R"({"host":"127.0.0.1:47330","x-amz-date":"20231114T221320Z","x-api-key":"da2-key"})");
  // The scheme and the path are dropped but a port is kept, since it is part of the host that the
  // header names.
  EXPECT_EQ(RealtimeAuthorization::hostOf("http://127.0.0.1:47330/graphql"), "127.0.0.1:47330");
  EXPECT_EQ(
      RealtimeAuthorization::hostOf("https://abc.appsync-api.eu-west-1.amazonaws.com/graphql"),
      "abc.appsync-api.eu-west-1.amazonaws.com");
}

TEST(RealtimeMessageTest, ClientMessagesAreFramedAsTheProtocolSays) {
  EXPECT_EQ(RealtimeMessage::connectionInit(), R"({"type":"connection_init"})");
  EXPECT_EQ(RealtimeMessage::stop("sub-1"), R"({"id":"sub-1","type":"stop"})");

  GraphQLRequest request;
  request.document =
      "subscription OnCreateMessage($filter: F) { onCreateMessage(filter: $filter) "
      "{ id } }";
  request.variables = {{"filter", {{"groupId", {{"eq", "g1"}}}}}};
  const Json authorization = {{"Authorization", "token"}, {"host", "h"}};
  // The message is parsed before it is compared, so the order of its outer keys does not matter.
  const Json start = Json::parse(RealtimeMessage::start("sub-1", request, authorization));
  EXPECT_EQ(start["id"], "sub-1");
  EXPECT_EQ(start["type"], "start");
  ASSERT_TRUE(start["payload"]["data"].is_string()) << "data travels as JSON text";
  // Without an operation name the inner object has only query and variables. The name is added
  // once it is set, as checked below.
  EXPECT_EQ(start["payload"]["data"],
            Json({{"query", request.document}, {"variables", request.variables}}).dump());
  EXPECT_EQ(start["payload"]["extensions"]["authorization"], authorization);
  request.operationName = "OnCreateMessage";
  // Two parses are needed: one for the message, one for the JSON text inside its data field.
  EXPECT_EQ(Json::parse(std::string(Json::parse(
                RealtimeMessage::start("s", request, {}))["payload"]["data"]))["operationName"],
            "OnCreateMessage");
}

TEST(RealtimeMessageTest, ServerMessagesAreRead) {
  using Type = RealtimeMessage::Type;
  struct Case {
    const char* text;
    Type type;
    // Empty when the message belongs to the connection as a whole or could not be read.
    const char* id;
  };
  // The checks after the loop pick entries 3, 4 and 6 by index, so new cases belong at the end.
  const Case cases[] = {
      {R"({"type":"connection_ack","payload":{"connectionTimeoutMs":300000}})", Type::connectionAck,
       ""},
      {R"({"type":"ka"})", Type::keepAlive, ""},
      {R"({"type":"start_ack","id":"s1"})", Type::startAck, "s1"},
      {R"({"type":"data","id":"s1","payload":{"data":{"onX":{"id":"1"}}}})", Type::data, "s1"},
      {R"({"type":"error","id":"s1","payload":{"errors":[{"errorType":"Unauthorized"}]}})",
       Type::error, "s1"},
      {R"({"type":"complete","id":"s1"})", Type::complete, "s1"},
      {R"({"payload":{"errors":[{"message":"SubProtocolNotSupportedError","errorCode":400}]},)"
       R"("type":"connection_error"})",
       Type::connectionError, ""},
      {R"({"type":"something_new"})", Type::unknown, ""},
      {R"(not json)", Type::unknown, ""},
      {R"([1])", Type::unknown, ""},
  };
  for (const Case& c : cases) {
    const RealtimeMessage message = RealtimeMessage::parse(c.text);
    EXPECT_EQ(message.type, c.type) << c.text;
    EXPECT_EQ(message.id, c.id) << c.text;
  }
  const auto ack =
      RealtimeMessage::parse(R"({"type":"connection_ack","payload":{"connectionTimeoutMs":1500}})");
  EXPECT_EQ(ack.connectionTimeout.count(), 1500);
  // An acknowledgement without a payload falls back to the default window.
  EXPECT_EQ(RealtimeMessage::parse(R"({"type":"connection_ack"})").connectionTimeout,
            RealtimeMessage::kDefaultConnectionTimeout);
  // A window the keep-alive deadline cannot hold would wrap it into the past: a reconnect loop.
  for (const char* timeout : {"1e300", "1e13", "-5", "0", "0.5", "1.8446744073709552e19"}) {
    // The values are too large, negative, zero or less than one whole millisecond; the last is 2
    // to the power of 64, more than a 64-bit count can hold.
    const auto odd = RealtimeMessage::parse(
        std::string(R"({"type":"connection_ack","payload":{"connectionTimeoutMs":)") + timeout +
        "}}");
    // Only the window is replaced. The message still counts as an acknowledgement, so an odd value
    // does not stop the handshake.
    EXPECT_EQ(odd.type, Type::connectionAck) << timeout;
    EXPECT_EQ(odd.connectionTimeout, RealtimeMessage::kDefaultConnectionTimeout) << timeout;
  }
  const auto refused = RealtimeMessage::parse(cases[6].text);
  // The code comes from the entry in the errors list, not from the top level of the message.
  EXPECT_EQ(refused.errorCode, 400);
  ASSERT_EQ(refused.errors.size(), 1u);
  EXPECT_EQ(refused.errors[0].message, "SubProtocolNotSupportedError");
  EXPECT_EQ(RealtimeMessage::parse(cases[4].text).errors.at(0).errorType, "Unauthorized");
  // The payload is kept whole, with its inner "data" level still in place.
  EXPECT_EQ(RealtimeMessage::parse(cases[3].text).payload["data"]["onX"]["id"], "1");
}

}  // namespace
}  // namespace ov::cloud
