#include "app/models/chat_user_profile.h"

#include "cloud/model/aws_date_time.h"
#include "platform/json/json_getters.h"

namespace ov {

namespace {

using json::Json;

text::DateTime parseDateTime(const std::string& value) {
  auto parsed = text::parseIsoDateTime(value);
  if (!parsed) {
    throw DateTimeFormatError("Invalid date-time: " + value);
  }
  return *parsed;
}

text::DateTime localNow() {
  return text::DateTime{
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()),
      false};
}

Json textOrNull(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

const ModelSchema& ChatUserProfile::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ChatUserProfile", "ChatUserProfiles",
      {AuthRule::owner("cognito:username", {create, update, delete_, read})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("chatUserProfilesByOwner", {"owner"}, "listChatUserProfileByOwner"),
       ModelIndex::secondary("chatUserProfilesByUsername", {"username"}, "userProfileByUsername"),
       ModelIndex::secondary("chatUserProfilesByEmailPrefix", {"emailPrefix"},
                             "userProfileByEmailPrefix")},
      {
          ModelField::id(),
          ModelField::required(OWNER, ModelFieldType::string()),
          ModelField::optional(USERNAME, ModelFieldType::string()),
          ModelField::optional(DISPLAYNAME, ModelFieldType::string()),
          ModelField::optional(AVATARS3KEY, ModelFieldType::string()),
          ModelField::optional(BIO, ModelFieldType::string()),
          ModelField::optional(GENDER, ModelFieldType::string()),
          ModelField::optional(EMAILPREFIX, ModelFieldType::string()),
          ModelField::optional(AGEDECLARATIONDATE, ModelFieldType::dateTime()),
      });
  return schema;
}

ChatUserProfile ChatUserProfile::withPublicFields(const Json& json) {
  ChatUserProfile profile;
  profile.id_ = json::getString(json, "id");
  profile.username_ = json::optString(json, "username");
  profile.displayName_ = json::optString(json, "displayName");
  profile.avatarS3Key_ = json::optString(json, "avatarS3Key");
  profile.bio_ = json::optString(json, "bio");
  profile.gender_ = json::optString(json, "gender");
  profile.emailPrefix_ = json::optString(json, "emailPrefix");
  return profile;
}

ChatUserProfile ChatUserProfile::fromJson(const Json& json) {
  ChatUserProfile profile = withPublicFields(json);
  profile.owner_ = json::getString(json, "owner");
  if (auto declared = json::optString(json, "ageDeclarationDate")) {
    profile.ageDeclarationDate_ = parseDateTime(*declared);
  }
  profile.createdAt_ = parseDateTime(json::getString(json, "createdAt"));
  profile.updatedAt_ = parseDateTime(json::getString(json, "updatedAt"));
  return profile;
}

ChatUserProfile ChatUserProfile::fromPublicJson(const Json& json) {
  ChatUserProfile profile = withPublicFields(json);
  profile.createdAt_ = localNow();
  profile.updatedAt_ = localNow();
  return profile;
}

Json ChatUserProfile::toJson() const {
  return Json{
      {"id", id_},
      {"owner", owner_},
      {"username", textOrNull(username_)},
      {"displayName", textOrNull(displayName_)},
      {"avatarS3Key", textOrNull(avatarS3Key_)},
      {"bio", textOrNull(bio_)},
      {"gender", textOrNull(gender_)},
      {"emailPrefix", textOrNull(emailPrefix_)},
      {"ageDeclarationDate",
       ageDeclarationDate_ ? Json(text::formatIsoDateTime(*ageDeclarationDate_)) : Json(nullptr)},
      {"createdAt", text::formatIsoDateTime(createdAt_)},
      {"updatedAt", text::formatIsoDateTime(updatedAt_)},
  };
}

}  // namespace ov
