#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// Sends one GraphQL document with the API's default (user-pool) authorisation.
using GraphQLSend = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

// The signed-in user's GraphQL API, read from the client at each call.
GraphQLSend cloudGraphQLSend(cloud::CloudClient& cloud);

// An answer's errors as one text: their messages joined by "; ".
std::string errorsText(const std::vector<cloud::GraphQLResponseError>& errors);

// A diagnostic line as it may be written in every build: no address, token or whole genome id.
std::string loggable(std::string line, const std::string& custID);

// A message at the bottom of the window that a view-model asks its screen to show.
struct TransientMessage {
  std::string text;
  // None: the toolkit's default time.
  std::optional<std::chrono::seconds> duration = std::chrono::seconds(4);
};

}  // namespace ov
