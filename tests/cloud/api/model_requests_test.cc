/*
 * Checks the GraphQL text, variables and decode path that ModelRequests builds from a model's
 * schema, and how decodeModel and decodeModelPage turn answers back into records. Nothing goes
 * over a network: a test builds a request and looks at its parts, and the decoding tests hand that
 * same request to the decoder along with a made-up answer. Documents and dumped variables are
 * compared as text, so the order of fields, arguments and JSON keys is part of what is tested.
 */
#include "cloud/api/model_requests.h"

#include <gtest/gtest.h>

#include "app/models/account.h"
#include "app/models/chat_group.h"
#include "app/models/group_member.h"

namespace ov::cloud {
namespace {

TEST(ModelRequestsTest, GetSelectsTheFieldsInSchemaOrder) {
  // The key pair does double duty: "email" becomes the $email variable in the document and the
  // "email" entry in the variables. The identifier's own name appears in neither.
  const ModelIdentifier id("AccountModelIdentifier", {{"email", "a@b.test"}});
  const GraphQLRequest request = ModelRequests::get(Account::schema(), id);
  EXPECT_EQ(request.document,
            "query GetAccount($email: ID!) { getAccount(email: $email) { email account_data "
            "createdAt updatedAt } }");
  EXPECT_EQ(request.variables.dump(), R"({"email":"a@b.test"})");
  EXPECT_EQ(request.operationName, "GetAccount");
  EXPECT_EQ(request.decodePath, "getAccount");
}

TEST(ModelRequestsTest, TwoPartKeyInGetAndDelete) {
  const ModelIdentifier id("GroupMemberModelIdentifier", {{"groupId", "g"}, {"userId", "u"}});
  const GraphQLRequest get = ModelRequests::get(GroupMember::schema(), id);
  // Each key part keeps its own schema type, ID! for groupId and String! for userId. Only
  // fragments are matched, so the test does not depend on GroupMember's full field list.
  EXPECT_NE(get.document.find("GetGroupMember($groupId: ID!, $userId: String!)"), std::string::npos)
      << get.document;
  EXPECT_NE(get.document.find("getGroupMember(groupId: $groupId, userId: $userId)"),
            std::string::npos);
  const GraphQLRequest removal = ModelRequests::remove(GroupMember::schema(), id);
  EXPECT_TRUE(removal.document.starts_with(
      "mutation DeleteGroupMember($input: DeleteGroupMemberInput!) { deleteGroupMember(input: "
      "$input) {"));
  // A get passes the key parts as separate variables, while a delete wraps them in one "input"
  // object.
  EXPECT_EQ(removal.variables.dump(), R"({"input":{"groupId":"g","userId":"u"}})");
}

TEST(ModelRequestsTest, ListPassesOnlyTheGivenPaging) {
  // The document declares all three paging variables even when none is given. Only the variables
  // object changes from call to call, and here it stays "{}".
  const GraphQLRequest all = ModelRequests::list(Account::schema());
  EXPECT_EQ(all.document,
            "query ListAccounts($filter: ModelAccountFilterInput, $limit: Int, $nextToken: "
            "String) { listAccounts(filter: $filter, limit: $limit, nextToken: $nextToken) { "
            "items { email account_data createdAt updatedAt } nextToken } }");
  EXPECT_EQ(all.variables.dump(), "{}");
  ModelPagination page;
  // A filter nests field, then operator, then value.
  page.filter = {{"email", {{"eq", "a@b.test"}}}};
  page.limit = 5;
  page.nextToken = "t1";
  EXPECT_EQ(ModelRequests::list(Account::schema(), page).variables.dump(),
            R"({"filter":{"email":{"eq":"a@b.test"}},"limit":5,"nextToken":"t1"})");
}

TEST(ModelRequestsTest, CreateAndUpdateLeaveOutTheTimeStamps) {
  // The stored record holds both time stamps, so their absence from the create input shows that
  // they were left out on purpose. They are still selected in the mutation's answer.
  const json::Json stored = {{"email", "a@b.test"},
                             {"account_data", "[]"},
                             {"createdAt", "2026-01-01T00:00:00.000Z"},
                             {"updatedAt", "2026-01-02T00:00:00.000Z"}};
  const Account account = Account::fromJson(stored);
  const GraphQLRequest create = ModelRequests::create(account);
  EXPECT_TRUE(create.document.starts_with(
      "mutation CreateAccount($input: CreateAccountInput!) { createAccount(input: $input) { "
      "email account_data createdAt updatedAt } }"));
  EXPECT_EQ(create.variables.dump(), R"({"input":{"email":"a@b.test","account_data":"[]"}})");
  EXPECT_EQ(ModelRequests::update(account).decodePath, "updateAccount");
}

TEST(ModelRequestsTest, IndexQueryWithSortKeyCondition) {
  // The sort key condition goes in under the key's own name, as "createdAt":{"beginsWith":"2026"},
  // and true becomes "DESC". The null filter and the empty token leave no entry, so of the paging
  // only limit 10 shows. The keys keep the order in which they were put in; they are not sorted.
  const GraphQLRequest request =
      ModelRequests::indexQuery(ChatGroup::schema(), "listChatGroupByTypeAndCreatedAt", "public",
                                {{"beginsWith", "2026"}}, true, ModelPagination{nullptr, 10, ""});
  EXPECT_NE(request.document.find("$type: ChatGroupType!, $createdAt: "
                                  "ModelStringKeyConditionInput, $sortDirection: "
                                  "ModelSortDirection, $filter: ModelChatGroupFilterInput"),
            std::string::npos)
      << request.document;
  EXPECT_EQ(
      request.variables.dump(),
      R"({"type":"public","createdAt":{"beginsWith":"2026"},"sortDirection":"DESC","limit":10})");
  // An index query name that the schema does not know throws before any request exists.
  EXPECT_THROW(ModelRequests::indexQuery(ChatGroup::schema(), "noSuchQuery", "x"),
               std::invalid_argument);
}

TEST(ModelRequestsTest, SubscriptionsTakeTheServiceFilterTypeAndDecodeTheirEvents) {
  const json::Json filter = {{"groupId", {{"eq", "g1"}}}};
  const GraphQLRequest updates = ModelRequests::onUpdate(GroupMember::schema(), filter);
  // Subscriptions use a filter type with the prefix ModelSubscription, unlike the plain Model
  // prefix that list and index queries use.
  EXPECT_TRUE(updates.document.starts_with(
      "subscription OnUpdateGroupMember($filter: ModelSubscriptionGroupMemberFilterInput) { "
      "onUpdateGroupMember(filter: $filter) { groupId userId "))
      << updates.document;
  EXPECT_EQ(updates.variables, json::Json({{"filter", filter}}));
  EXPECT_EQ(updates.operationName, "OnUpdateGroupMember");

  const GraphQLRequest created = ModelRequests::onCreate(Account::schema());
  EXPECT_EQ(created.document,
            "subscription OnCreateAccount($filter: ModelSubscriptionAccountFilterInput) { "
            "onCreateAccount(filter: $filter) { email account_data createdAt updatedAt } }");
  // Without a filter the variables are an empty object and not null.
  EXPECT_EQ(created.variables, json::Json::object());
  EXPECT_TRUE(ModelRequests::onDelete(Account::schema())
                  .document.starts_with("subscription OnDeleteAccount("));

  // A subscription event is decoded from its bare data object, with no GraphQLResponse around it.
  // The email alone is enough here, since the identifier is built from it.
  const auto record = decodeModel(Account::classType(), created,
                                  json::Json{{"onCreateAccount", {{"email", "a@b.test"}}}});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->modelIdentifier().toString(), "AccountModelIdentifier(email: a@b.test)");
  // A null record gives a null pointer and no exception, so callers have to test the result before
  // using it.
  EXPECT_EQ(decodeModel(Account::classType(), created, json::Json{{"onCreateAccount", nullptr}}),
            nullptr);
}

TEST(ModelRequestsTest, DecodesRecordsAndPages) {
  const GraphQLRequest get = ModelRequests::get(
      Account::schema(), ModelIdentifier("AccountModelIdentifier", {{"email", "a@b.test"}}));
  GraphQLResponse response;
  response.data = {{"getAccount", {{"email", "a@b.test"}, {"account_data", "[]"}}}};
  const auto record = decodeModel(Account::classType(), get, response);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->modelIdentifier().toString(), "AccountModelIdentifier(email: a@b.test)");
  response.data = {{"getAccount", nullptr}};
  EXPECT_EQ(decodeModel(Account::classType(), get, response), nullptr);

  const GraphQLRequest list = ModelRequests::list(Account::schema());
  // One of the two items is null. The page must hold one record, so null items are skipped and do
  // not become null entries, and the next token is still passed on.
  response.data = {
      {"listAccounts",
       {{"items", json::Json::array({{{"email", "x@y.test"}}, nullptr})}, {"nextToken", "n2"}}}};
  const ModelPage page = decodeModelPage(Account::classType(), list, response);
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.nextToken, "n2");
}

}  // namespace
}  // namespace ov::cloud
