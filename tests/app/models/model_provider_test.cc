#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/models/account.h"
#include "app/models/app_model_provider.h"

namespace ov {
namespace {

std::vector<std::string> namesOf(const std::vector<const ModelSchema*>& schemas) {
  std::vector<std::string> names;
  for (const ModelSchema* schema : schemas) {
    names.push_back(schema->name);
  }
  return names;
}

TEST(ModelProviderTest, ListsSixteenModelsAndThirteenCustomTypesAlphabetically) {
  const ModelProvider& registry = appModelProvider();
  EXPECT_EQ(&registry, &appModelProvider());
  auto models = namesOf(registry.modelSchemas());
  auto custom = namesOf(registry.customTypeSchemas());
  EXPECT_EQ(models.size(), 16u);
  EXPECT_EQ(custom.size(), 13u);
  EXPECT_TRUE(std::is_sorted(models.begin(), models.end()));
  EXPECT_TRUE(std::is_sorted(custom.begin(), custom.end()));
  EXPECT_EQ(models.front(), "Account");
  EXPECT_EQ(models[1], "AccountDetails");
  EXPECT_EQ(custom.back(), "WrapDekResponse");
  EXPECT_EQ(&Account::schema(), registry.modelSchemas().front());
}

TEST(ModelProviderTest, ModelsCarryTheirKeyAndAppendedTimeStamps) {
  for (const ModelSchema* schema : appModelProvider().modelSchemas()) {
    ASSERT_TRUE(schema->isModel()) << schema->name;
    for (const std::string& key : schema->primaryKey()) {
      EXPECT_TRUE(schema->field(key).isRequired) << schema->name << "." << key;
    }
    EXPECT_EQ(schema->fields.back().name, "updatedAt") << schema->name;
    EXPECT_TRUE(schema->fields.back().isReadOnly) << schema->name;
    EXPECT_FALSE(schema->authRules.empty()) << schema->name;
  }
  const ModelSchema& account = Account::schema();
  EXPECT_EQ(account.fields.size(), 4u);
  EXPECT_TRUE(account.field("createdAt").isReadOnly);
}

TEST(ModelProviderTest, CustomTypesHaveThePluralWithSAndNoRules) {
  for (const ModelSchema* schema : appModelProvider().customTypeSchemas()) {
    EXPECT_EQ(schema->pluralName, schema->name + "s");
    EXPECT_TRUE(schema->authRules.empty());
    EXPECT_FALSE(schema->isModel());
  }
}

TEST(ModelProviderTest, ResponseTypeFieldsAsTheBackEndDeclaresThem) {
  // name: fields in order, "!" marking required ones, AWSJSON as "~".
  std::map<std::string, std::string> expected = {
      {"WrapDekResponse", "encryptedDEK! kmsKeyId!"},
      {"UnwrapDekResponse", "plainDEK!"},
      {"GroupMemberResponse", "groupId! userId! owner! joinedAt! role! isOnline isTyping"},
      {"LeaveGroupResponse", "success! message"},
      {"GetPublicProfilesResponse", "profiles!~ matchCount"},
      {"RegisterDeviceTokenResponse", "id! userId! deviceId! fcmToken! platform isActive"},
      {"SendMessageResponse",
       "id! groupId! userId! owner! content! createdAt! parentMessageId replyCount depth "
       "mentionedUserIds~"},
      {"CreateForumPostResponse", "id! categoryId! title! content! authorId! createdAt!"},
      {"CreateForumCommentResponse", "id! postId! content! authorId! depth createdAt!"},
      {"CreateReportRequestResponse",
       "report_custID! reportType! custID! status! request_createdAt!"},
      {"WgsUploadResponse", "custID! status! uploadId partSize totalParts urls~ parts~"},
      {"GetReportRequestResponse", "found! reportRequest~"},
      {"UserModerationEventsResponse", "items!~ nextToken"},
  };
  for (const ModelSchema* schema : appModelProvider().customTypeSchemas()) {
    std::string shape;
    for (const ModelField& field : schema->fields) {
      shape += (shape.empty() ? "" : " ") + field.name + (field.isRequired ? "!" : "") +
               (field.type.graphqlName == "AWSJSON" ? "~" : "");
      if (field.type.graphqlName == "AWSJSON") {
        EXPECT_EQ(field.type.kind, ModelFieldKind::text);
      }
    }
    EXPECT_EQ(shape, expected[schema->name]) << schema->name;
  }
}

}  // namespace
}  // namespace ov
