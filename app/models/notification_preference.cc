#include "app/models/notification_preference.h"

#include "cloud/model/text_list_field.h"
#include "platform/json/json_getters.h"

namespace ov {

const ModelSchema& NotificationPreference::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "NotificationPreference", "NotificationPreferences",
      {AuthRule::owner("sub", {create, update, delete_, read})}, {ModelIndex::primary({"userId"})},
      {
          ModelField::required(USERID, ModelFieldType::id()),
          ModelField::optional(NEWMESSAGES, ModelFieldType::boolean()),
          ModelField::optional(MENTIONS, ModelFieldType::boolean()),
          ModelField::optional(PRESENCEONLINE, ModelFieldType::boolean()),
          ModelField::optional(PRESENCEOFFLINE, ModelFieldType::boolean()),
          ModelField::optional(MUTEALL, ModelFieldType::boolean()),
          ModelField::optional(QUIETHOURSENABLED, ModelFieldType::boolean()),
          ModelField::optional(QUIETHOURSSTART, ModelFieldType::string()),
          ModelField::optional(QUIETHOURSEND, ModelFieldType::string()),
          ModelField::optional(QUIETHOURSTIMEZONE, ModelFieldType::string()),
          ModelField::optional(MUTEDGROUPS, ModelFieldType::listOfString()),
      });
  return schema;
}

NotificationPreference::NotificationPreference(std::string userId)
    : NotificationPreference(std::move(userId), Settings{}) {}

NotificationPreference::NotificationPreference(std::string userId, Settings settings)
    : userId_(std::move(userId)), settings_(std::move(settings)) {}

NotificationPreference NotificationPreference::fromJson(const json::Json& json) {
  Settings defaults;
  return NotificationPreference(
      json::getString(json, "userId"),
      Settings{
          .newMessages = json::optBool(json, "newMessages").value_or(defaults.newMessages),
          .mentions = json::optBool(json, "mentions").value_or(defaults.mentions),
          .presenceOnline = json::optBool(json, "presenceOnline").value_or(defaults.presenceOnline),
          .presenceOffline =
              json::optBool(json, "presenceOffline").value_or(defaults.presenceOffline),
          .muteAll = json::optBool(json, "muteAll").value_or(defaults.muteAll),
          .quietHoursEnabled =
              json::optBool(json, "quietHoursEnabled").value_or(defaults.quietHoursEnabled),
          .quietHoursStart = json::optString(json, "quietHoursStart"),
          .quietHoursEnd = json::optString(json, "quietHoursEnd"),
          .mutedGroups = optTextList(json, "mutedGroups").value_or(std::vector<std::string>{}),
      });
}

json::Json NotificationPreference::toJson() const {
  auto orNull = [](const std::optional<std::string>& text) {
    return text ? json::Json(*text) : json::Json(nullptr);
  };
  return json::Json{
      {"userId", userId_},
      {"newMessages", settings_.newMessages},
      {"mentions", settings_.mentions},
      {"presenceOnline", settings_.presenceOnline},
      {"presenceOffline", settings_.presenceOffline},
      {"muteAll", settings_.muteAll},
      {"quietHoursEnabled", settings_.quietHoursEnabled},
      {"quietHoursStart", orNull(settings_.quietHoursStart)},
      {"quietHoursEnd", orNull(settings_.quietHoursEnd)},
      {"mutedGroups", settings_.mutedGroups},
  };
}

NotificationPreference NotificationPreference::copyWith(const Changes& changes) const {
  Settings next = settings_;
  next.newMessages = changes.newMessages.value_or(next.newMessages);
  next.mentions = changes.mentions.value_or(next.mentions);
  next.presenceOnline = changes.presenceOnline.value_or(next.presenceOnline);
  next.presenceOffline = changes.presenceOffline.value_or(next.presenceOffline);
  next.muteAll = changes.muteAll.value_or(next.muteAll);
  next.quietHoursEnabled = changes.quietHoursEnabled.value_or(next.quietHoursEnabled);
  if (changes.quietHoursStart) {
    next.quietHoursStart = changes.quietHoursStart;
  }
  if (changes.quietHoursEnd) {
    next.quietHoursEnd = changes.quietHoursEnd;
  }
  if (changes.mutedGroups) {
    next.mutedGroups = *changes.mutedGroups;
  }
  return NotificationPreference(userId_, std::move(next));
}

}  // namespace ov
