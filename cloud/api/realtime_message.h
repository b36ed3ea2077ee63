#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/json/json_text.h"

namespace ov::cloud {

// One message of the API's real-time protocol (sub-protocol "graphql-ws"): what the client sends
// is built by the static functions, what the server sends is read by parse().
struct RealtimeMessage {
  enum class Type {
    connectionAck,
    connectionError,
    keepAlive,
    startAck,
    data,
    error,
    complete,
    unknown,
  };

  Type type = Type::unknown;
  std::string id;                            // the subscription's id, when the message has one
  json::Json payload;                        // null when absent
  std::vector<GraphQLResponseError> errors;  // of error, connection_error and data messages
  int errorCode = 0;                         // connection_error's first errorCode (0 = none)
  // connection_ack: the longest wait for a keep-alive ("ka") before the connection counts as lost.
  std::chrono::milliseconds connectionTimeout{kDefaultConnectionTimeout};

  static constexpr std::chrono::milliseconds kDefaultConnectionTimeout{5 * 60 * 1000};
  static constexpr std::string_view kProtocol = "graphql-ws";

  // An unreadable text or a message of another type is Type::unknown.
  static RealtimeMessage parse(std::string_view text);

  static std::string connectionInit();
  // `authorization` is the header object of the request's mode (realtime_authorization.h).
  static std::string start(std::string_view id, const GraphQLRequest& request,
                           const json::Json& authorization);
  static std::string stop(std::string_view id);
};

}  // namespace ov::cloud
