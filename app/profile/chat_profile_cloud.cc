/*
 * Fills the chat profile service's callbacks so that its requests, attributes, tokens, uploads and
 * signed URLs go through one CloudClient. The callbacks capture the client by reference and the
 * clock is kept as a pointer, so both must outlive the service that receives them.
 */
#include "app/profile/chat_profile_cloud.h"

#include "cloud/api/cloud_client.h"

namespace ov {

ChatUserProfileService::Dependencies chatProfileDependencies(cloud::CloudClient& cloud,
                                                             async::Clock& clock) {
  ChatUserProfileService::Dependencies deps;
  deps.send = [&cloud](cloud::GraphQLRequest request) {
    return cloud.api().query(std::move(request));
  };
  deps.userAttributes = [&cloud] { return cloud.auth().fetchUserAttributes(); };
  deps.userSub = [&cloud]() -> async::Task<std::string> {
    auto claims = cloud.auth().idTokenClaims();
    co_return (co_await claims).sub;
  };
  deps.upload = [&cloud](std::function<std::string(const std::string&)> keyOf, std::string bytes,
                         std::map<std::string, std::string> metadata) -> async::Task<std::string> {
    // The key is built from the identity id, so the caller learns the final path from this result.
    auto uploading = cloud.storage().uploadData({cloud::StoragePath::forIdentity(std::move(keyOf)),
                                                 std::move(bytes), "", std::move(metadata)});
    co_return (co_await uploading).path;
  };
  deps.signUrl = [&cloud](std::string key) { return cloud.storage().getUrl(std::move(key)); };
  deps.clock = &clock;
  return deps;
}

}  // namespace ov
