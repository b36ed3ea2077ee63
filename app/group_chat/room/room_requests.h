#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/message.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/json/json_text.h"

namespace ov::room_requests {

cloud::GraphQLRequest listMessages(const std::string& groupId, int limit,
                                   const std::optional<std::string>& nextToken);
cloud::GraphQLRequest onCreateMessage(const std::string& groupId);
cloud::GraphQLRequest repliesByParent(const std::string& parentId);
cloud::GraphQLRequest getMessage(const std::string& id);

struct SendVariables {
  std::string groupId;
  std::string content;
  std::string createdAt;
  std::optional<std::string> parentMessageId;
  std::int64_t depth = 0;
  std::vector<std::string> mentionedUserIds;
};
cloud::GraphQLRequest sendMessage(const SendVariables& variables);

cloud::GraphQLRequest presenceOnline(const std::string& groupId, bool online);
cloud::GraphQLRequest presenceTyping(const std::string& groupId, bool typing);
cloud::GraphQLRequest presenceReadMark(const std::string& groupId, const std::string& messageId,
                                       const std::string& readAt);
cloud::GraphQLRequest listGroupMembersByGroup(const std::string& groupId);
// Hands the group to one of its members: both memberships and the group's owner change at once.
cloud::GraphQLRequest transferGroupOwnership(const std::string& groupId,
                                             const std::string& newOwnerId);

// The generated model requests of the room.
cloud::GraphQLRequest getMember(const std::string& groupId, const std::string& userId);
cloud::GraphQLRequest listMembers(const std::string& groupId, int limit);
cloud::GraphQLRequest getGroup(const std::string& groupId);
cloud::GraphQLRequest onUpdateMember(const std::string& groupId);

// A message record from an answer; `mentionedUserIds` may arrive as JSON text. Throws for a
// record without id, group, sender, content or a readable creation time.
Message messageFromJson(const json::Json& value);

// The `data` of an answer decoded (it may be JSON text), or null.
json::Json answerData(const cloud::GraphQLResponse& response);

}  // namespace ov::room_requests
