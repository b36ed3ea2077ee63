/*
 * Builds the GraphQL requests of the chat room and turns answers back into models. Message,
 * presence and ownership calls carry hand-written documents that pass through one helper, while
 * member and group lookups come from the model schemas. Nothing is sent here: each builder returns
 * a request, and the caller runs it and hands the response to answerData, then a message record to
 * messageFromJson. The functions share no mutable state, so they may be called in any order.
 */
#include "app/group_chat/room/room_requests.h"

#include <stdexcept>

#include "app/models/chat_group.h"
#include "app/models/group_member.h"
#include "cloud/api/model_requests.h"

namespace ov::room_requests {

namespace {

using json::Json;

// Shared by the list, reply, single-message and subscription documents, so a message has the same
// fields whichever way it reaches the room. It has to keep the fields that messageFromJson reads.
// The sendMessage document spells out its own list, so a field added here must be added there as
// well.
constexpr const char* kMessageSelection =
    "id groupId userId owner content createdAt parentMessageId replyCount depth";

// The operation name must match the one written in the document, since a GraphQL server uses it to
// pick the operation to run.
cloud::GraphQLRequest request(std::string document, Json variables, std::string operation) {
  cloud::GraphQLRequest r;
  r.document = std::move(document);
  r.variables = std::move(variables);
  r.operationName = std::move(operation);
  return r;
}

}  // namespace

// Pages run newest first, so a limit of 50 without a token asks for the latest 50 messages. An
// absent token goes out as JSON null, which asks for the first page; the nextToken of an answer
// fetches the older page after it.
cloud::GraphQLRequest listMessages(const std::string& groupId, int limit,
                                   const std::optional<std::string>& nextToken) {
  return request(
      std::string("query ListMessageByGroupIdAndCreatedAt($groupId: ID!, $sortDirection: "
                  "ModelSortDirection, $limit: Int, $nextToken: String) {\n"
                  "  listMessageByGroupIdAndCreatedAt(groupId: $groupId, sortDirection: "
                  "$sortDirection, limit: $limit, nextToken: $nextToken) {\n    items { ") +
          kMessageSelection + " }\n    nextToken\n  }\n}",
      Json{{"groupId", groupId},
           {"sortDirection", "DESC"},
           {"limit", limit},
           {"nextToken", nextToken ? Json(*nextToken) : Json(nullptr)}},
      "ListMessageByGroupIdAndCreatedAt");
}

// The filter variable takes the form {"groupId": {"eq": id}}, which narrows the subscription to
// one group. The selection adds mentionedUserIds to the shared fields, so a new message arrives
// with its mentions.
cloud::GraphQLRequest onCreateMessage(const std::string& groupId) {
  return request(std::string("subscription OnCreateMessage($filter: "
                             "ModelSubscriptionMessageFilterInput) {\n"
                             "  onCreateMessage(filter: $filter) { ") +
                     kMessageSelection + " mentionedUserIds }\n}",
                 Json{{"filter", {{"groupId", {{"eq", groupId}}}}}}, "OnCreateMessage");
}

// Replies come oldest first, the reverse of listMessages. Neither a limit nor a page token is
// sent, so the server decides how many come back.
cloud::GraphQLRequest repliesByParent(const std::string& parentId) {
  return request(std::string("query RepliesByParentMessage($parentMessageId: ID!, "
                             "$sortDirection: ModelSortDirection) {\n"
                             "  repliesByParentMessage(parentMessageId: $parentMessageId, "
                             "sortDirection: $sortDirection) {\n    items { ") +
                     kMessageSelection + " }\n  }\n}",
                 Json{{"parentMessageId", parentId}, {"sortDirection", "ASC"}},
                 "RepliesByParentMessage");
}

cloud::GraphQLRequest getMessage(const std::string& id) {
  return request(std::string("query GetMessage($id: ID!) {\n  getMessage(id: $id) { ") +
                     kMessageSelection + " }\n}",
                 Json{{"id", id}}, "GetMessage");
}

cloud::GraphQLRequest sendMessage(const SendVariables& v) {
  Json variables{{"groupId", v.groupId},
                 {"content", v.content},
                 {"createdAt", v.createdAt},
                 {"depth", v.depth}};
  // Optional values are left out of the variables rather than sent as null or an empty list.
  // GraphQL then treats the argument as not given, so a top-level message carries no parent at
  // all.
  if (v.parentMessageId)
    variables["parentMessageId"] = *v.parentMessageId;
  if (!v.mentionedUserIds.empty())
    variables["mentionedUserIds"] = v.mentionedUserIds;
  return request(
      "mutation SendMessage($groupId: ID!, $content: String!, $createdAt: AWSDateTime!, "
      "$parentMessageId: ID, $depth: Int, $mentionedUserIds: [String]) {\n"
      "  sendMessage(groupId: $groupId, content: $content, createdAt: $createdAt, "
      "parentMessageId: $parentMessageId, depth: $depth, mentionedUserIds: $mentionedUserIds) "
      "{\n    id groupId userId owner content createdAt parentMessageId replyCount depth "
      "mentionedUserIds\n  }\n}",
      std::move(variables), "SendMessage");
}

// This and the two builders below run the same mutation but declare different arguments. Each
// names just the values it changes, so a typing update says nothing about the online state, and
// the reverse.
cloud::GraphQLRequest presenceOnline(const std::string& groupId, bool online) {
  return request(
      "mutation UpdateMemberPresence($groupId: ID!, $isOnline: Boolean) {\n"
      "  updateMemberPresence(groupId: $groupId, isOnline: $isOnline) {\n"
      "    groupId userId isOnline isTyping\n  }\n}",
      Json{{"groupId", groupId}, {"isOnline", online}}, "UpdateMemberPresence");
}

cloud::GraphQLRequest presenceTyping(const std::string& groupId, bool typing) {
  return request(
      "mutation UpdateMemberPresence($groupId: ID!, $isTyping: Boolean) {\n"
      "  updateMemberPresence(groupId: $groupId, isTyping: $isTyping) {\n"
      "    groupId userId isOnline isTyping\n  }\n}",
      Json{{"groupId", groupId}, {"isTyping", typing}}, "UpdateMemberPresence");
}

// The message id and the read time travel in one mutation, so the read mark is not split over two
// updates.
cloud::GraphQLRequest presenceReadMark(const std::string& groupId, const std::string& messageId,
                                       const std::string& readAt) {
  return request(
      "mutation UpdateMemberPresence($groupId: ID!, $lastReadMessageId: ID, $lastReadAt: "
      "AWSDateTime) {\n"
      "  updateMemberPresence(groupId: $groupId, lastReadMessageId: $lastReadMessageId, "
      "lastReadAt: $lastReadAt) {\n    groupId userId lastReadMessageId lastReadAt\n  }\n}",
      Json{{"groupId", groupId}, {"lastReadMessageId", messageId}, {"lastReadAt", readAt}},
      "UpdateMemberPresence");
}

cloud::GraphQLRequest listGroupMembersByGroup(const std::string& groupId) {
  return request(
      "query ListGroupMembersByGroup($groupId: ID!) {\n"
      "  groupMembersByGroupId(groupId: $groupId) {\n"
      "    items { groupId userId lastReadMessageId lastReadAt }\n  }\n}",
      Json{{"groupId", groupId}}, "ListGroupMembersByGroup");
}

cloud::GraphQLRequest transferGroupOwnership(const std::string& groupId,
                                             const std::string& newOwnerId) {
  return request(
      "mutation TransferGroupOwnership($groupId: ID!, $newOwnerId: String!) {\n"
      "  transferGroupOwnership(groupId: $groupId, newOwnerId: $newOwnerId) {\n"
      "    id createdBy\n  }\n}",
      Json{{"groupId", groupId}, {"newOwnerId", newOwnerId}}, "TransferGroupOwnership");
}

// A membership is identified by group and user together; neither id is enough alone.
cloud::GraphQLRequest getMember(const std::string& groupId, const std::string& userId) {
  return cloud::ModelRequests::get(GroupMember::schema(),
                                   GroupMemberModelIdentifier(groupId, userId));
}

// Asks for the first page, as no page token is set. A caller that needs the whole group must
// choose the limit with that in mind.
cloud::GraphQLRequest listMembers(const std::string& groupId, int limit) {
  cloud::ModelPagination page;
  page.filter = Json{{"groupId", {{"eq", groupId}}}};
  page.limit = limit;
  return cloud::ModelRequests::list(GroupMember::schema(), page);
}

cloud::GraphQLRequest getGroup(const std::string& groupId) {
  return cloud::ModelRequests::get(ChatGroup::schema(), ChatGroupModelIdentifier(groupId));
}

cloud::GraphQLRequest onUpdateMember(const std::string& groupId) {
  return cloud::ModelRequests::onUpdate(GroupMember::schema(),
                                        Json{{"groupId", {{"eq", groupId}}}});
}

Message messageFromJson(const Json& value) {
  if (!value.is_object())
    throw std::invalid_argument("message is not an object");
  // The input is const, so the mentions are decoded in a copy. This must happen before
  // Message::fromJson, which is given the decoded value.
  Json record = value;
  if (record.contains("mentionedUserIds"))
    record["mentionedUserIds"] = json::decodeJsonText(record["mentionedUserIds"]);
  // The accessor results below are discarded on purpose: calling them makes a record without a
  // required field throw here, at the edge, instead of later when the room sorts or draws it.
  Message message = Message::fromJson(record);
  (void)message.groupId();
  (void)message.userId();
  (void)message.content();
  (void)message.createdAt();
  return message;
}

Json answerData(const cloud::GraphQLResponse& response) {
  return json::decodeJsonText(response.data);
}

}  // namespace ov::room_requests
