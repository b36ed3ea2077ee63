#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/sleep.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov::testing {

// The GraphQL API as the forum services see it. Every request is kept; each answer comes from
// `answer` one main-loop turn later, so requests sent together are in flight together. An
// `answer` that throws is a transport failure.
struct ForumFakeGraphQL {
  std::vector<cloud::GraphQLRequest> sent;
  std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)> answer =
      [](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; };
  int inFlight = 0;
  int maxInFlight = 0;

  static cloud::GraphQLResponse data(json::Json data) {
    cloud::GraphQLResponse response;
    response.data = std::move(data);
    return response;
  }
  // The data as JSON text, as the API delivers it.
  static cloud::GraphQLResponse dataText(const json::Json& data) {
    cloud::GraphQLResponse response;
    response.data = data.dump();
    return response;
  }
  static cloud::GraphQLResponse failure(std::vector<std::string> messages) {
    cloud::GraphQLResponse response;
    for (auto& message : messages)
      response.errors.push_back({std::move(message), "", nullptr});
    return response;
  }

  // Requests of the named operation.
  int count(const std::string& operationName) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const auto& request) {
      return request.operationName == operationName;
    }));
  }
  const cloud::GraphQLRequest& last() const { return sent.back(); }

  std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> sender() {
    return [this](cloud::GraphQLRequest request) { return reply(std::move(request)); };
  }

  async::Task<cloud::GraphQLResponse> reply(cloud::GraphQLRequest request) {
    sent.push_back(request);
    maxInFlight = std::max(maxInFlight, ++inFlight);
    auto turn = async::sleepFor(std::chrono::milliseconds(0));
    co_await turn;
    --inFlight;
    co_return answer(request);
  }
};

}  // namespace ov::testing
