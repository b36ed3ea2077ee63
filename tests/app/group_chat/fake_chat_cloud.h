/*
 * Answers GraphQL requests from plain containers that a test fills beforehand. A request enters
 * through api.answer, is identified by the field its document calls, is checked against refuse,
 * and then reads or changes those containers, so a join made by one request is seen by the
 * membership and key requests after it. What was joined or deleted is also written down for the
 * test to compare. A document with no known field gets an error that quotes it.
 */
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/group_chat/fake_graphql.h"

namespace ov::testing {

// The chat back end as the groups screen reaches it: groups, memberships, accounts and message
// counts held in memory, answering the documents by the field they call. `refuse` makes a field
// answer with that error message instead.
struct FakeChatCloud {
  // The constructor puts a lambda here that captures this, so the object has to stay where it was
  // built for as long as requests are answered.
  FakeGraphQL api;
  std::vector<json::Json> groups;                         // ChatGroup records
  std::set<std::pair<std::string, std::string>> members;  // (groupId, userId)
  std::map<std::string, int> messages;                    // groupId -> message count
  json::Json account = nullptr;                           // the Account record
  std::map<std::string, json::Json> details;              // custID -> AccountDetails
  // The key is one of the names in fieldOf. An entry for joinGroup makes joins fail and leaves
  // members and joined untouched, because the check runs before the branches.
  std::map<std::string, std::string> refuse;              // field -> error message
  // Joins, the hiding of wrapped keys and unwrapping act for this user, so seeded memberships must
  // use the same address to count as the user's own.
  std::string me = "me@example.com";
  std::vector<std::string> joined;  // group ids, with the code when one was sent
  std::vector<std::string> deleted;

  FakeChatCloud() {
    api.answer = [this](const cloud::GraphQLRequest& request) { return answer(request); };
  }

  static json::Json group(std::string id, std::string type, std::string createdAt,
                          json::Json extra = json::Json::object()) {
    json::Json g = {{"id", id},
                    {"name", "Group " + id},
                    {"type", type},
                    {"createdBy", "admin@example.com"},
                    {"createdAt", createdAt}};
    // Keys in extra replace the defaults as well as adding to them, so passing createdBy turns the
    // group into someone else's.
    g.update(extra);
    return g;
  }

  static std::string fieldOf(const std::string& document) {
    // The first match in this order wins. unwrapDek has to stand before wrapDek, because
    // "unwrapDek(" contains "wrapDek(" and would otherwise be answered as a wrap.
    for (const char* field :
         {"listChatGroups", "listGroupMembers", "listMessageByGroupIdAndCreatedAt", "getChatGroup",
          "getGroupMember", "joinGroup", "updateMemberPresence", "byInviteCode", "createChatGroup",
          "deleteChatGroup", "getAccountDetails", "getAccount", "unwrapDek", "wrapDek"}) {
      // The parenthesis ends the name, which keeps "getAccount(" from matching a call of
      // getAccountDetails.
      if (document.find(std::string(field) + "(") != std::string::npos)
        return field;
    }
    return "";
  }

  static bool matches(const json::Json& record, const json::Json& filter) {
    if (filter.is_null())
      return true;
    for (auto it = filter.begin(); it != filter.end(); ++it) {
      if (it.key() == "or") {
        // Starts false, so an empty or list matches no record.
        bool any = false;
        for (const auto& f : *it)
          any = any || matches(record, f);
        if (!any)
          return false;
      } else if (!record.contains(it.key()) || record[it.key()] != (*it)["eq"]) {
        // A record that lacks the field fails too, even when the filter asks for null.
        return false;
      }
    }
    return true;
  }

  cloud::GraphQLResponse answer(const cloud::GraphQLRequest& request) {
    const std::string field = fieldOf(request.document);
    const json::Json& v = request.variables;
    if (refuse.contains(field))
      return FakeGraphQL::failure({refuse[field]});
    if (field == "listChatGroups") {
      // typeFilter takes precedence when both are sent. A null filter lets all groups through.
      json::Json filter = v.contains("typeFilter") ? v["typeFilter"] : v["filter"];
      json::Json items = json::Json::array();
      for (const auto& g : groups)
        if (matches(g, filter))
          items.push_back(g);
      // The null token tells the caller that this page is the last.
      return FakeGraphQL::data({{field, {{"items", items}, {"nextToken", nullptr}}}});
    }
    if (field == "listGroupMembers") {
      json::Json items = json::Json::array();
      // The set is sorted, so the groups come back in id order and not in the order they were
      // joined.
      for (const auto& [groupId, userId] : members)
        if (userId == v["filter"]["userId"]["eq"])
          items.push_back({{"groupId", groupId}});
      return FakeGraphQL::data({{field, {{"items", items}}}});
    }
    if (field == "listMessageByGroupIdAndCreatedAt") {
      json::Json items = json::Json::array();
      // The page is cut at the requested limit: 12 messages with a limit of 5 give 5 items. A
      // group without an entry counts as 0.
      for (int i = 0; i < std::min(messages[v["groupId"]], v["limit"].get<int>()); ++i)
        items.push_back({{"userId", "x"}});
      return FakeGraphQL::data({{field, {{"items", items}}}});
    }
    if (field == "getChatGroup") {
      for (const auto& g : groups)
        if (g["id"] == v["id"])
          return FakeGraphQL::data({{field, g}});
      // An unknown id is a null record without an error; getGroupMember answers the same way for
      // someone who is not a member.
      return FakeGraphQL::data({{field, nullptr}});
    }
    if (field == "getGroupMember") {
      if (members.contains({v["groupId"], v["userId"]}))
        return FakeGraphQL::data({{field,
                                   {{"groupId", v["groupId"]},
                                    {"userId", v["userId"]},
                                    {"owner", "sub"},
                                    {"createdAt", "2024-01-01T00:00:00.000Z"},
                                    {"updatedAt", "2024-01-01T00:00:00.000Z"}}}});
      return FakeGraphQL::data({{field, nullptr}});
    }
    if (field == "joinGroup") {
      // A repeated join leaves the set unchanged, while joined below gains another entry. The code
      // is not compared with the group's, so a test has to check it through joined.
      members.insert({v["groupId"], me});
      joined.push_back(v["groupId"].get<std::string>() +
                       (v.contains("inviteCode") ? "+" + v["inviteCode"].get<std::string>() : ""));
      return FakeGraphQL::data({{field, {{"groupId", v["groupId"]}, {"userId", me}}}});
    }
    if (field == "updateMemberPresence")
      return FakeGraphQL::data({{field, {{"groupId", v["groupId"]}, {"isOnline", true}}}});
    if (field == "byInviteCode") {
      json::Json items = json::Json::array();
      // Taken by value, because the key may be blanked below and the stored group must keep it.
      for (json::Json g : groups) {
        // The comparison is exact, so spaces or lower case in the code find nothing.
        if (!g.contains("inviteCode") || g["inviteCode"] != v["inviteCode"])
          continue;
        // A private group's wrapped key only for its members and its creator.
        if (g["type"] == "private" && !members.contains({g["id"], me}) && g["createdBy"] != me)
          g["encryptedDEK"] = nullptr;
        items.push_back(g);
      }
      return FakeGraphQL::data({{field, {{"items", items}}}});
    }
    if (field == "createChatGroup") {
      json::Json g = v["input"];
      // The rest of the record is stored as it was sent, so the id has to come from the input.
      g["updatedAt"] = g["createdAt"];
      groups.push_back(g);
      return FakeGraphQL::data({{field, g}});
    }
    if (field == "deleteChatGroup") {
      // The id is only noted; groups keeps the record and a later list still returns it.
      deleted.push_back(v["input"]["id"]);
      return FakeGraphQL::data({{field, {{"id", v["input"]["id"]}}}});
    }
    if (field == "getAccount")
      return FakeGraphQL::data({{field, account}});
    if (field == "getAccountDetails") {
      auto it = details.find(v["custID"]);
      // The explicit Json(nullptr) gives both arms of the conditional the same type.
      return FakeGraphQL::data({{field, it == details.end() ? json::Json(nullptr) : it->second}});
    }
    if (field == "wrapDek")
      return FakeGraphQL::data({{field,
                                 {{"encryptedDEK", "wrapped:" + v["plainDEK"].get<std::string>()},
                                  {"kmsKeyId", "kms-1"}}}});
    if (field == "unwrapDek") {
      // Only a membership entry counts here. Having created the group is enough to see its wrapped
      // key in byInviteCode, but not to unwrap it, so the join has to come first.
      if (!members.contains({v["groupId"], me}))
        return FakeGraphQL::failure({"Access denied: not a member"});
      return FakeGraphQL::data(
          {{field, {{"plainDEK", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="}}}});
    }
    return FakeGraphQL::failure({"unexpected request " + request.document});
  }
};

}  // namespace ov::testing
