#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/account_details.h"
#include "app/models/chat_group.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"

namespace ov {

// The chat groups screen's requests: the hand-written group documents and the generated model
// requests it sends, each with the API's default authorisation.
class ChatGroupsBackend {
 public:
  using Send = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

  struct GroupPage {
    std::vector<ChatGroup> groups;
    std::optional<std::string> nextToken;
  };

  explicit ChatGroupsBackend(Send send);

  // Throws when the answer has no data.
  async::Task<GroupPage> publicGroups(std::optional<std::string> nextToken);
  async::Task<GroupPage> ownPrivateGroups(std::string userId, std::optional<std::string> nextToken);
  // The distinct group ids of the user's memberships, none when the answer has no data.
  async::Task<std::optional<std::vector<std::string>>> membershipGroupIds(std::string userId);
  async::Task<std::vector<ChatGroup>> panelGroups();
  // At most 1000; 0 when the answer has errors or no data.
  async::Task<int> messageCount(std::string groupId);

  async::Task<std::optional<ChatGroup>> getGroup(std::string groupId);
  // Whether the user's membership record exists; throws on a failed read.
  async::Task<bool> isMember(std::string groupId, std::string userId);
  // Throws with the first GraphQL error's message.
  async::Task<void> joinGroup(std::string groupId, std::optional<std::string> inviteCode = {});
  async::Task<void> markOnline(std::string groupId);

  // Whether some group holds the code; throws when the answer has no data.
  async::Task<bool> inviteCodeTaken(std::string code);
  // The groups holding the code; none when the answer has errors or no data.
  async::Task<std::optional<std::vector<ChatGroup>>> groupsByInviteCode(std::string code);
  // The created record; throws "Failed to create group" when none comes back.
  async::Task<ChatGroup> createGroup(ChatGroup group);
  async::Task<void> deleteGroup(ChatGroup group);

  // The genome records of the login, in the order its account lists them.
  async::Task<std::vector<AccountDetails>> accountDetails(std::string email);

 private:
  Send send_;
};

}  // namespace ov
