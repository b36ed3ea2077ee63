/*
 * Answers the profile services' cloud calls from memory, so a test needs no network. A test
 * scripts `answer` and gives dependencies() to a ChatUserProfileService, or passes another
 * service's requests straight to reply(); both routes end in `sent`, which count() searches. The
 * callbacks from dependencies() point back to this object, so it has to stay in place for as long
 * as a service may call them.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/profile/chat_user_profile_service.h"
#include "platform/async/fake_clock.h"
#include "platform/json/json_text.h"

namespace ov::testing {

// The cloud as the profile services see it: every GraphQL request is kept and answered by
// `answer`, uploads and signed addresses are recorded.
struct ProfileFakeBackend {
  struct Upload {
    std::string key;
    std::string bytes;
    std::map<std::string, std::string> metadata;
  };

  std::vector<cloud::GraphQLRequest> sent;
  std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)> answer =
      [](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; };
  // Read at each call, so a test can change the login between calls; nullopt gives attributes
  // holding the sub alone.
  std::optional<std::string> email = "me@example.com";
  std::string sub = "sub-1";
  std::vector<Upload> uploads;
  std::vector<std::string> signedKeys;
  int signCount = 0;
  async::FakeClock clock;

  static cloud::GraphQLResponse data(json::Json data) {
    cloud::GraphQLResponse response;
    response.data = std::move(data);
    return response;
  }
  static cloud::GraphQLResponse failure(std::string message) {
    cloud::GraphQLResponse response;
    response.errors.push_back({std::move(message), "", nullptr});
    return response;
  }

  // Requests whose document names `field`.
  int count(const std::string& field) const {
    // The "(" ends the name: "getProfile" does not match "getProfiles(", but "Profile" does match
    // "getProfile(". A document counts once however often it names the field.
    int n = 0;
    for (const auto& request : sent)
      n += request.document.find(field + "(") != std::string::npos ? 1 : 0;
    return n;
  }

  ChatUserProfileService::Dependencies dependencies() {
    ChatUserProfileService::Dependencies deps;
    deps.send = [this](cloud::GraphQLRequest request) { return reply(std::move(request)); };
    deps.userAttributes = [this]() -> async::Task<cloud::UserAttributes> {
      if (!email)
        co_return cloud::UserAttributes{{"sub", sub}};
      co_return cloud::UserAttributes{{"sub", sub}, {"email", *email}};
    };
    deps.userSub = [this]() -> async::Task<std::string> { co_return sub; };
    deps.upload = [this](std::function<std::string(const std::string&)> keyOf, std::string bytes,
                         std::map<std::string, std::string> metadata) -> async::Task<std::string> {
      uploads.push_back({keyOf("eu-west-1:identity"), std::move(bytes), std::move(metadata)});
      co_return uploads.back().key;
    };
    deps.signUrl = [this](std::string key) -> async::Task<std::string> {
      signedKeys.push_back(key);
      // The growing number makes each signing differ, "?n=1" and then "?n=2", so a remembered
      // address can be told from a new one.
      co_return "https://bucket.example/" + key + "?n=" + std::to_string(++signCount);
    };
    deps.clock = &clock;
    return deps;
  }

  async::Task<cloud::GraphQLResponse> reply(cloud::GraphQLRequest request) {
    // Kept before it is answered, so a request whose answer throws is still counted.
    sent.push_back(request);
    co_return answer(sent.back());
  }
};

}  // namespace ov::testing
