/*
 * Takes the place of the network: the callable from sender() passes each request to reply, which
 * stores it in sent and finishes with whatever answer returns. A test sets answer beforehand and
 * inspects sent afterwards.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov::testing {

// The GraphQL API as the chat services see it: every request is kept and answered by `answer`.
struct FakeGraphQL {
  std::vector<cloud::GraphQLRequest> sent;
  std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)> answer =
      [](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; };

  static cloud::GraphQLResponse data(json::Json data) {
    cloud::GraphQLResponse response;
    response.data = std::move(data);
    return response;
  }
  static cloud::GraphQLResponse failure(std::vector<std::string> messages) {
    cloud::GraphQLResponse response;
    for (auto& message : messages)
      response.errors.push_back({std::move(message), "", nullptr});
    return response;
  }

  // Requests whose document calls `field`.
  int count(const std::string& field) const {
    // Counts documents, not calls, so one that names the field twice adds 1.
    int n = 0;
    for (const auto& request : sent)
      n += request.document.find(field + "(") != std::string::npos ? 1 : 0;
    return n;
  }

  std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> sender() {
    // The callable holds a pointer to this object, which therefore has to outlive the services
    // that were given it.
    return [this](cloud::GraphQLRequest request) { return reply(std::move(request)); };
  }

  async::Task<cloud::GraphQLResponse> reply(cloud::GraphQLRequest request) {
    sent.push_back(std::move(request));
    // The request was moved into sent, so answer reads it from there.
    co_return answer(sent.back());
  }
};

}  // namespace ov::testing
