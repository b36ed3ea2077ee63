/*
 * Turns the chat groups screen's questions into GraphQL requests and the answers into plain
 * values. A method builds its request, from a hand-written document or through ModelRequests,
 * passes it to the one stored callable and awaits the response before decoding what its caller
 * needs. List answers go through fieldOf and groupsOf, single records through decodeModel. Failure
 * shows either as an exception or as an empty result, and callers react differently to the two, so
 * that choice is part of a method's contract. Parameters are taken by value because a coroutine
 * can outlive its caller's arguments.
 */
#include "app/group_chat/groups/chat_groups_backend.h"

#include <set>
#include <stdexcept>

#include "app/models/account.h"
#include "app/models/group_member.h"
#include "cloud/api/model_requests.h"
#include "platform/json/json_getters.h"

namespace ov {

namespace {

using json::Json;

// The model reads encryptionEnabled and encryptedDEK to decide whether a key must be fetched
// before a room opens, and memberCount and onlineCount for the statistics, where an absent count
// is shown as 0. A field dropped here is therefore missed there without an error.
constexpr const char* kGroupFields =
    "id name description type inviteCode createdBy createdAt isDefault encryptedDEK kmsKeyId "
    "dekVersion encryptionEnabled memberCount onlineCount";
// Differs from kGroupFields in asking for requiredAccess, which decides whether a panel group is
// offered to the user at all, and in leaving out inviteCode and isDefault.
constexpr const char* kPanelFields =
    "id name description type requiredAccess isPanelCommunity createdBy createdAt encryptedDEK "
    "kmsKeyId dekVersion encryptionEnabled memberCount onlineCount";
// The same selection as kGroupFields without the two counts.
constexpr const char* kCodeGroupFields =
    "id name description type inviteCode createdBy createdAt isDefault encryptedDEK kmsKeyId "
    "dekVersion encryptionEnabled";
// GraphQL demands a selection on an object result; joinGroup itself looks only at the answer's
// errors.
constexpr const char* kMemberFields = "groupId userId owner joinedAt role";

// The operation name has to match the one written inside the document text, since GraphQL picks
// the operation to run by that name.
cloud::GraphQLRequest document(std::string operationName, std::string document, Json variables) {
  cloud::GraphQLRequest request;
  request.operationName = std::move(operationName);
  request.document = std::move(document);
  request.variables = std::move(variables);
  return request;
}

// The answer's field, decoded; none when the answer has no data.
std::optional<Json> fieldOf(const cloud::GraphQLResponse& response, const std::string& field) {
  // Two kinds of nothing are kept apart: nullopt when the response carries no data, and a JSON
  // null when data came but the field is absent or null. Callers treat the first as a failed read;
  // groupsOf and tokenOf turn the second into an empty list and no token.
  if (response.data.is_null())
    return std::nullopt;
  Json data = json::decodeJsonText(response.data);
  if (!data.is_object() || !data.contains(field) || data[field].is_null())
    return Json(nullptr);
  return data[field];
}

// Anything but an object with an items array gives an empty list, and entries that are not
// objects, such as null, are skipped, so one unreadable entry does not cost the rest of the page.
std::vector<ChatGroup> groupsOf(const Json& answer) {
  std::vector<ChatGroup> groups;
  if (!answer.is_object() || !answer.contains("items") || !answer["items"].is_array())
    return groups;
  for (const Json& item : answer["items"])
    if (item.is_object())
      groups.push_back(ChatGroup::fromJson(item));
  return groups;
}

// No token means there is no further page; the model stops asking once neither of its two lists
// has one.
std::optional<std::string> tokenOf(const Json& answer) {
  if (!answer.is_object())
    return std::nullopt;
  return json::optString(answer, "nextToken");
}

}  // namespace

ChatGroupsBackend::ChatGroupsBackend(Send send) : send_(std::move(send)) {}

async::Task<ChatGroupsBackend::GroupPage> ChatGroupsBackend::publicGroups(
    std::optional<std::string> nextToken) {
  // The brace depth matters: each alternative needs its own pair of braces to become an object,
  // which makes "or" an array, as in {"or": [{"type": {"eq": "public"}}, {"type": {"eq":
  // "topical"}}]}.
  Json typeFilter = {{"or", {{{"type", {{"eq", "public"}}}}, {{"type", {{"eq", "topical"}}}}}}};
  auto sending = send_(document(
      "ListChatGroups",
      std::string("query ListChatGroups($typeFilter: ModelChatGroupFilterInput, $limit: Int, "
                  "$nextToken: String) { listChatGroups(filter: $typeFilter, limit: $limit, "
                  "nextToken: $nextToken) { items { ") +
          kGroupFields + " } nextToken } }",
      {{"typeFilter", typeFilter},
       {"limit", 100},
       {"nextToken", nextToken ? Json(*nextToken) : Json(nullptr)}}));
  cloud::GraphQLResponse response = co_await sending;
  std::optional<Json> answer = fieldOf(response, "listChatGroups");
  if (!answer)
    throw std::runtime_error("No data in the group list");
  co_return GroupPage{groupsOf(*answer), tokenOf(*answer)};
}

async::Task<ChatGroupsBackend::GroupPage> ChatGroupsBackend::ownPrivateGroups(
    std::string userId, std::optional<std::string> nextToken) {
  // Sibling conditions in one filter object must both hold, so this finds the private groups the
  // user created. Private groups of others that the user joined come through membershipGroupIds
  // instead.
  Json filter = {{"createdBy", {{"eq", userId}}}, {"type", {{"eq", "private"}}}};
  auto sending = send_(
      document("ListChatGroups",
               std::string("query ListChatGroups($filter: ModelChatGroupFilterInput, $limit: Int, "
                           "$nextToken: String) { listChatGroups(filter: $filter, limit: $limit, "
                           "nextToken: $nextToken) { items { ") +
                   kGroupFields + " } nextToken } }",
               {{"filter", filter},
                {"limit", 20},
                {"nextToken", nextToken ? Json(*nextToken) : Json(nullptr)}}));
  cloud::GraphQLResponse response = co_await sending;
  std::optional<Json> answer = fieldOf(response, "listChatGroups");
  if (!answer)
    throw std::runtime_error("No data in the private group list");
  co_return GroupPage{groupsOf(*answer), tokenOf(*answer)};
}

async::Task<std::optional<std::vector<std::string>>> ChatGroupsBackend::membershipGroupIds(
    std::string userId) {
  // Only the ids are selected; the caller reads the full record of those groups it does not
  // already have.
  auto sending = send_(document("ListGroupMembers",
                                "query ListGroupMembers($filter: ModelGroupMemberFilterInput) { "
                                "listGroupMembers(filter: $filter) { items { groupId } } }",
                                {{"filter", {{"userId", {{"eq", userId}}}}}}));
  cloud::GraphQLResponse response = co_await sending;
  std::optional<Json> answer = fieldOf(response, "listGroupMembers");
  if (!answer)
    co_return std::nullopt;
  std::vector<std::string> ids;
  std::set<std::string> seen;
  if (answer->is_object() && answer->contains("items") && (*answer)["items"].is_array()) {
    for (const Json& item : (*answer)["items"]) {
      std::optional<std::string> id =
          item.is_object() ? json::optString(item, "groupId") : std::nullopt;
      // insert reports whether the id was new, so repeats are dropped while the order of the
      // answer is kept: a, b, a gives a, b.
      if (id && seen.insert(*id).second)
        ids.push_back(*id);
    }
  }
  co_return ids;
}

async::Task<std::vector<ChatGroup>> ChatGroupsBackend::panelGroups() {
  // The limit stands in the document itself and no token is selected, so this is a single request
  // for up to 100 groups.
  auto sending =
      send_(document("ListChatGroups",
                     std::string("query ListChatGroups($filter: ModelChatGroupFilterInput) { "
                                 "listChatGroups(filter: $filter, limit: 100) { items { ") +
                         kPanelFields + " } } }",
                     {{"filter", {{"type", {{"eq", "panel_community"}}}}}}));
  cloud::GraphQLResponse response = co_await sending;
  std::optional<Json> answer = fieldOf(response, "listChatGroups");
  if (!answer)
    throw std::runtime_error("No data in the panel community list");
  co_return groupsOf(*answer);
}

async::Task<int> ChatGroupsBackend::messageCount(std::string groupId) {
  // The count is the number of items returned, hence the smallest possible selection. A group with
  // 1500 messages is reported as 1000 at most, because of the limit.
  auto sending = send_(document(
      "ListMessageByGroupIdAndCreatedAt",
      "query ListMessageByGroupIdAndCreatedAt($groupId: ID!, $limit: Int) { "
      "listMessageByGroupIdAndCreatedAt(groupId: $groupId, limit: $limit) { items { userId } } }",
      {{"groupId", groupId}, {"limit", 1000}}));
  cloud::GraphQLResponse response = co_await sending;
  // Errors are checked before the data, so a partial answer that also carries errors counts as 0
  // and not as a short list.
  if (response.hasErrors())
    co_return 0;
  std::optional<Json> answer = fieldOf(response, "listMessageByGroupIdAndCreatedAt");
  if (!answer || !answer->is_object() || !answer->contains("items") ||
      !(*answer)["items"].is_array())
    co_return 0;
  co_return static_cast<int>((*answer)["items"].size());
}

async::Task<std::optional<ChatGroup>> ChatGroupsBackend::getGroup(std::string groupId) {
  // The request is kept in a local because decodeModel needs it again after the response has
  // arrived.
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(ChatGroup::schema(), ChatGroupModelIdentifier(groupId));
  auto sending = send_(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors() || response.data.is_null())
    co_return std::nullopt;
  std::unique_ptr<Model> model = cloud::decodeModel(ChatGroup::classType(), request, response);
  // A dynamic_cast of a null pointer gives null, so a record that was not decoded and one of
  // another type both end in nullopt.
  if (const auto* group = dynamic_cast<const ChatGroup*>(model.get()))
    co_return *group;
  co_return std::nullopt;
}

async::Task<bool> ChatGroupsBackend::isMember(std::string groupId, std::string userId) {
  const cloud::GraphQLRequest request = cloud::ModelRequests::get(
      GroupMember::schema(), GroupMemberModelIdentifier(std::move(groupId), std::move(userId)));
  auto sending = send_(request);
  cloud::GraphQLResponse response = co_await sending;
  // A failed read must not look like "not a member", or opening a room would go on to try a join.
  // The throw lets each caller choose: joinIfNeededAndNavigate stops, while fetchPanelGroups lists
  // the group as eligible.
  if (response.hasErrors())
    throw std::runtime_error(response.errors.front().message);
  if (response.data.is_null())
    co_return false;
  co_return cloud::decodeModel(GroupMember::classType(), request, response) != nullptr;
}

async::Task<void> ChatGroupsBackend::joinGroup(std::string groupId,
                                               std::optional<std::string> inviteCode) {
  cloud::GraphQLRequest request;
  // Without a code the variable is left out of the document altogether, not sent as null.
  if (inviteCode) {
    request = document("JoinGroup",
                       std::string("mutation JoinGroup($groupId: String!, $inviteCode: String) { "
                                   "joinGroup(groupId: $groupId, inviteCode: $inviteCode) { ") +
                           kMemberFields + " } }",
                       {{"groupId", groupId}, {"inviteCode", *inviteCode}});
  } else {
    request = document("JoinGroup",
                       std::string("mutation JoinGroup($groupId: String!) { "
                                   "joinGroup(groupId: $groupId) { ") +
                           kMemberFields + " } }",
                       {{"groupId", groupId}});
  }
  auto sending = send_(std::move(request));
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw std::runtime_error(response.errors.front().message);
}

async::Task<void> ChatGroupsBackend::markOnline(std::string groupId) {
  auto sending = send_(document(
      "UpdateMemberPresence",
      "mutation UpdateMemberPresence($groupId: ID!, $isOnline: Boolean) { "
      "updateMemberPresence(groupId: $groupId, isOnline: $isOnline) { groupId userId isOnline "
      "isTyping } }",
      {{"groupId", groupId}, {"isOnline", true}}));
  // The response is dropped, so errors reported inside it do not reach the caller; an exception
  // from the sending does.
  co_await sending;
}

async::Task<bool> ChatGroupsBackend::inviteCodeTaken(std::string code) {
  auto sending = send_(document("ByInviteCode",
                                "query ByInviteCode($inviteCode: String!) { "
                                "byInviteCode(inviteCode: $inviteCode) { items { inviteCode } } }",
                                {{"inviteCode", code}}));
  cloud::GraphQLResponse response = co_await sending;
  // An answer without data throws, so that an unanswered check is not taken for a free code.
  std::optional<Json> answer = fieldOf(response, "byInviteCode");
  if (!answer)
    throw std::runtime_error("No data in the invite code check");
  if (answer->is_object() && answer->contains("items") && (*answer)["items"].is_array())
    for (const Json& item : (*answer)["items"])
      if (item.is_object() && json::optString(item, "inviteCode"))
        co_return true;
  co_return false;
}

async::Task<std::optional<std::vector<ChatGroup>>> ChatGroupsBackend::groupsByInviteCode(
    std::string code) {
  auto sending = send_(document("ByInviteCode",
                                std::string("query ByInviteCode($inviteCode: String!) { "
                                            "byInviteCode(inviteCode: $inviteCode) { items { ") +
                                    kCodeGroupFields + " } } }",
                                {{"inviteCode", code}}));
  cloud::GraphQLResponse response = co_await sending;
  // The caller words its notice by the difference: nullopt is a failed look-up, an empty list
  // means no group has the code.
  if (response.hasErrors())
    co_return std::nullopt;
  std::optional<Json> answer = fieldOf(response, "byInviteCode");
  if (!answer)
    co_return std::nullopt;
  co_return groupsOf(*answer);
}

async::Task<ChatGroup> ChatGroupsBackend::createGroup(ChatGroup group) {
  const cloud::GraphQLRequest request = cloud::ModelRequests::create(group);
  auto sending = send_(request);
  cloud::GraphQLResponse response = co_await sending;
  // The pointer stays null when no data came, which lets the one check below cover a missing
  // answer, a failed decoding and a wrong type.
  std::unique_ptr<Model> model;
  if (!response.data.is_null())
    model = cloud::decodeModel(ChatGroup::classType(), request, response);
  const auto* created = dynamic_cast<const ChatGroup*>(model.get());
  if (created == nullptr)
    throw std::runtime_error("Failed to create group");
  co_return *created;
}

async::Task<void> ChatGroupsBackend::deleteGroup(ChatGroup group) {
  auto sending = send_(cloud::ModelRequests::remove(ChatGroup::schema(), group.modelIdentifier()));
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw std::runtime_error(response.errors.front().message);
}

async::Task<std::vector<AccountDetails>> ChatGroupsBackend::accountDetails(std::string email) {
  std::vector<AccountDetails> records;
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(Account::schema(), AccountModelIdentifier(email));
  auto sending = send_(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors() || response.data.is_null())
    co_return records;
  std::unique_ptr<Model> model = cloud::decodeModel(Account::classType(), request, response);
  const auto* account = dynamic_cast<const Account*>(model.get());
  if (account == nullptr || !account->account_data() || account->account_data()->empty())
    co_return records;
  // With exceptions switched off, malformed text gives a discarded value, which is not an array
  // and so ends in the empty result.
  Json list = Json::parse(*account->account_data(), nullptr, false);
  if (!list.is_array())
    co_return records;
  std::vector<std::string> ids;
  for (const Json& element : list)
    if (element.is_object() && element.contains("custID"))
      ids.push_back(json::textOf(element["custID"]));
  // Records are read one after another, which keeps the account's order. One that cannot be read
  // is skipped: with ids 7, 8 and 9 and a failed read of 8, the result is 7 and 9.
  for (const std::string& custID : ids) {
    const cloud::GraphQLRequest detailsRequest =
        cloud::ModelRequests::get(AccountDetails::schema(), AccountDetailsModelIdentifier(custID));
    auto reading = send_(detailsRequest);
    cloud::GraphQLResponse detailsResponse = co_await reading;
    if (detailsResponse.hasErrors() || detailsResponse.data.is_null())
      continue;
    std::unique_ptr<Model> details =
        cloud::decodeModel(AccountDetails::classType(), detailsRequest, detailsResponse);
    if (const auto* record = dynamic_cast<const AccountDetails*>(details.get()))
      records.push_back(*record);
  }
  co_return records;
}

}  // namespace ov
