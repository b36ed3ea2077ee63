#include <gtest/gtest.h>

#include <unordered_set>

#include "app/models/chat_group.h"
#include "app/models/group_member.h"
#include "app/models/message.h"
#include "cloud/model/model_errors.h"
#include "tests/app/models/round_trip.h"

namespace ov {
namespace {

using json::Json;
using testing::expectRoundTrip;

TEST(ChatRecordsTest, JsonRoundTrips) {
  expectRoundTrip<ChatGroup>(R"({"id":"1700000000000","name":"Friends","description":null,
      "type":"private","inviteCode":"AB12CD","createdBy":"a@example.com",
      "createdAt":"2024-01-01T10:00:00.000000000Z","isDefault":false,"requiredAccess":"detox_pgx",
      "isPanelCommunity":null,"encryptedDEK":"d3JhcHBlZA==","kmsKeyId":"key-1","dekVersion":1,
      "encryptionEnabled":true,"memberCount":3,"onlineCount":0,
      "updatedAt":"2024-01-02T10:00:00.000000000+01:00"})");
  expectRoundTrip<GroupMember>(R"({"groupId":"g1","userId":"a@example.com","owner":"sub-1",
      "joinedAt":"2024-01-01T10:00:00.000000000Z","role":"founder","isOnline":true,
      "isTyping":false,"lastReadMessageId":"m9","lastReadAt":null,
      "createdAt":"2024-01-01T10:00:00.000000000Z","updatedAt":null})");
  expectRoundTrip<Message>(R"({"id":"m1","groupId":"g1","userId":"a@example.com","owner":"sub-1",
      "content":"hello","createdAt":"2024-01-01T10:00:00.500000000Z","parentMessageId":"m0",
      "replyCount":2,"depth":1,"mentionedUserIds":["b@example.com","c@example.com"],
      "updatedAt":null})");
}

TEST(ChatRecordsTest, UnknownEnumerationNamesReadUnset) {
  ChatGroup group = ChatGroup::fromJson({{"id", "g"}, {"type", "club"}, {"requiredAccess", "x"}});
  EXPECT_FALSE(group.type().has_value());
  EXPECT_FALSE(group.requiredAccess().has_value());
  EXPECT_EQ(ChatGroup::fromJson({{"id", "g"}, {"requiredAccess", "pinnacor"}}).requiredAccess(),
            ChatGroupRequiredAccess::pinnacor);
}

TEST(ChatRecordsTest, GroupMemberIdentifierHasTwoParts) {
  GroupMember member = GroupMember::fromJson({{"groupId", "g1"}, {"userId", "u1"}});
  GroupMemberModelIdentifier id = member.modelIdentifier();
  EXPECT_EQ(id.toString(), "GroupMemberModelIdentifier(groupId: g1, userId: u1)");
  EXPECT_EQ(id.serializeAsMap().dump(), R"({"groupId":"g1","userId":"u1"})");
  GroupMemberModelIdentifier same("g1", "u1");
  GroupMemberModelIdentifier swapped("u1", "g1");
  EXPECT_EQ(id, same);
  EXPECT_EQ(id.hashCode(), same.hashCode());
  EXPECT_NE(id, swapped);
  std::unordered_set<ModelIdentifier, ModelIdentifierHash> set{id, same, swapped};
  EXPECT_EQ(set.size(), 2u);

  EXPECT_THROW(GroupMember::fromJson({{"groupId", "g1"}}).modelIdentifier(), ModelCodeGenError);
}

TEST(ChatRecordsTest, GroupMemberTimeStampsAreCarriedButNotCompared) {
  GroupMember a = GroupMember::fromJson(
      {{"groupId", "g1"}, {"userId", "u1"}, {"createdAt", "2024-01-01T00:00:00Z"}});
  GroupMember b = GroupMember::fromJson(
      {{"groupId", "g1"}, {"userId", "u1"}, {"createdAt", "2025-01-01T00:00:00Z"}});
  EXPECT_EQ(a.toJson()["createdAt"], "2024-01-01T00:00:00.000000000Z");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
}

TEST(ChatRecordsTest, OwnershipTransferCopiesKeepTheRest) {
  GroupMember member = GroupMember::fromJson({{"groupId", "g1"},
                                              {"userId", "u1"},
                                              {"owner", "sub"},
                                              {"joinedAt", "2024-01-01T00:00Z"},
                                              {"role", "member"},
                                              {"isOnline", true}});
  GroupMember founder = member.copyWith({.role = GroupMemberRole::founder});
  EXPECT_EQ(founder.role(), GroupMemberRole::founder);
  EXPECT_EQ(founder.isOnline(), true);
  EXPECT_EQ(founder.modelIdentifier(), member.modelIdentifier());
}

TEST(ChatRecordsTest, MessageEqualityIgnoresUpdatedAtButNotMentionOrder) {
  Json base = {{"id", "m1"},
               {"groupId", "g1"},
               {"userId", "u"},
               {"owner", "sub"},
               {"content", "hi"},
               {"createdAt", "2024-01-01T00:00Z"},
               {"mentionedUserIds", {"a", "b"}}};
  Message a = Message::fromJson(base);
  Json later = base;
  later["updatedAt"] = "2024-01-01T00:00:00Z";
  Json swapped = base;
  swapped["mentionedUserIds"] = {"b", "a"};
  EXPECT_EQ(a, Message::fromJson(later));
  EXPECT_NE(a, Message::fromJson(swapped));
  EXPECT_EQ(a.copyWith({.replyCount = 5}).replyCount(), 5);
  EXPECT_NE(a.toString().find("mentionedUserIds=[a, b]"), std::string::npos);
}

}  // namespace
}  // namespace ov
