// The generic behaviour every model shares, shown on the chat group.
#include <gtest/gtest.h>

#include "app/models/chat_group.h"
#include "cloud/model/model_errors.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

using json::Json;

Json group(Json extra = Json::object()) {
  Json json = {{"id", "g1"},
               {"name", "Friends"},
               {"createdBy", "a@example.com"},
               {"createdAt", "2024-01-01T00:00:00.000000000Z"}};
  json.update(extra);
  return json;
}

TEST(ModelPatternTest, IntegersTakeAnyNumberAndDropTheFraction) {
  struct Case {
    Json value;
    std::optional<std::int64_t> expected;
  } cases[] = {{3, 3}, {3.0, 3}, {3.7, 3}, {-3.7, -3}, {nullptr, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChatGroup::fromJson(group({{"memberCount", c.value}})).memberCount(), c.expected)
        << c.value.dump();
  }
  EXPECT_FALSE(ChatGroup::fromJson(group()).memberCount().has_value());
  for (Json bad : {Json("3"), Json(true), Json(1e30)}) {
    EXPECT_THROW(ChatGroup::fromJson(group({{"memberCount", bad}})), json::TypeError) << bad.dump();
  }
}

TEST(ModelPatternTest, EnumerationsReadByExactNameElseUnset) {
  struct Case {
    Json value;
    std::optional<ChatGroupType> expected;
  } cases[] = {{"public", ChatGroupType::public_},
               {"panel_community", ChatGroupType::panel_community},
               {"PUBLIC", std::nullopt},
               {"secret", std::nullopt},
               {7, std::nullopt},
               {nullptr, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChatGroup::fromJson(group({{"type", c.value}})).type(), c.expected) << c.value.dump();
  }
  EXPECT_EQ(enumText(ChatGroupType::private_), "ChatGroupType.private");
  EXPECT_EQ(ChatGroup::fromJson(group({{"type", "topical"}})).toJson()["type"], "topical");
}

TEST(ModelPatternTest, BuiltInIdMustBePresentText) {
  Json noId = group();
  noId.erase("id");
  EXPECT_THROW(ChatGroup::fromJson(noId), json::TypeError);
  EXPECT_THROW(ChatGroup::fromJson(group({{"id", 5}})), json::TypeError);
  EXPECT_THROW(ChatGroup::fromJson(group({{"createdAt", "yesterday"}})), DateTimeFormatError);
}

TEST(ModelPatternTest, MissingRequiredFieldReadsButItsUsesRaiseTheNullFieldError) {
  ChatGroup partial = ChatGroup::fromJson({{"id", "g1"}});
  EXPECT_EQ(partial.id(), "g1");
  EXPECT_THROW((void)partial.name(), ModelCodeGenError);
  EXPECT_THROW(partial.copyWith({.description = "x"}), ModelCodeGenError);
  // A replaced value is not read through its getter.
  ChatGroup named =
      ChatGroup::fromJson({{"id", "g1"}, {"createdBy", "a"}, {"createdAt", "2024-01-01T00:00Z"}});
  EXPECT_EQ(named.copyWith({.name = "Named"}).name(), "Named");
}

TEST(ModelPatternTest, UnsetValuesWriteNullInSchemaOrderAndReadBackEqual) {
  ChatGroup original = ChatGroup::fromJson(group());
  Json out = original.toJson();
  std::vector<std::string> keys;
  for (const auto& item : out.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "id", "name", "description", "type", "inviteCode", "createdBy", "createdAt",
                "isDefault", "requiredAccess", "isPanelCommunity", "encryptedDEK", "kmsKeyId",
                "dekVersion", "encryptionEnabled", "memberCount", "onlineCount", "updatedAt"}));
  EXPECT_TRUE(out["description"].is_null());
  EXPECT_EQ(ChatGroup::fromJson(out), original);
}

TEST(ModelPatternTest, CopyKeepsTheKeyAndDropsTheAppendedTimeStamp) {
  ChatGroup original =
      ChatGroup::fromJson(group({{"updatedAt", "2024-02-02T00:00:00Z"}, {"memberCount", 4}}));
  ChatGroup copy = original.copyWith({.createdBy = "b@example.com"});
  EXPECT_EQ(copy.id(), "g1");
  EXPECT_EQ(copy.createdBy(), "b@example.com");
  EXPECT_EQ(copy.memberCount(), 4);
  EXPECT_FALSE(copy.updatedAt().has_value());
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.copyWith({}), original);
}

TEST(ModelPatternTest, ConstructorGivesANewUuidWhenNoIdIsGiven) {
  ChatGroup a(ChatGroup::Fields{.name = "A", .type = ChatGroupType::private_});
  ChatGroup b(ChatGroup::Fields{.name = "A", .type = ChatGroupType::private_});
  EXPECT_EQ(a.id().size(), 36u);
  EXPECT_EQ(a.id()[14], '4');
  EXPECT_NE(a.id(), b.id());
  EXPECT_EQ(ChatGroup(ChatGroup::Fields{.id = "fixed"}).id(), "fixed");
}

TEST(ModelPatternTest, ModelTypeNamesAndBuildsTheModel) {
  const ModelType& type = ChatGroup::fromJson(group()).getInstanceType();
  EXPECT_EQ(&type, &ChatGroup::classType());
  EXPECT_EQ(type.modelName(), "ChatGroup");
  auto built = type.fromJson(group());
  EXPECT_EQ(*built, ChatGroup::fromJson(group()));
}

}  // namespace
}  // namespace ov
