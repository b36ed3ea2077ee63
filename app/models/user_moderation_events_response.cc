#include "app/models/user_moderation_events_response.h"

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

namespace {

using json::Json;

template <typename E>
E nameOr(const Json& element, const char* key, E fallback) {
  auto it = element.find(key);
  if (it == element.end() || !it->is_string()) {
    return fallback;
  }
  return enumFromName<E>(it->get_ref<const std::string&>()).value_or(fallback);
}

// None when absent or null; otherwise the named value or the fallback.
template <typename E>
std::optional<E> presentNameOr(const Json& element, const char* key, E fallback) {
  auto it = element.find(key);
  if (it == element.end() || it->is_null()) {
    return std::nullopt;
  }
  return nameOr(element, key, fallback);
}

ModerationEvent readEvent(const Json& element) {
  if (!element.is_object()) {
    throw json::TypeError(std::string("items: expected objects, got ") + element.type_name());
  }
  return ModerationEvent(ModerationEvent::Fields{
      .id = json::getString(element, "id"),
      .messageId = json::getString(element, "messageId"),
      .groupId = json::getString(element, "groupId"),
      .userId = json::getString(element, "userId"),
      .reportedBy = json::getString(element, "reportedBy"),
      .eventType = nameOr(element, "eventType", ModerationEventEventType::user_flag),
      .category = presentNameOr(element, "category", ModerationEventCategory::other),
      .severity = presentNameOr(element, "severity", ModerationEventSeverity::low),
      .reviewStatus = nameOr(element, "reviewStatus", ModerationEventReviewStatus::pending),
      .reviewNotes = json::optString(element, "reviewNotes"),
      .actionTaken = json::optString(element, "actionTaken"),
      .createdAt = AwsDateTime::parse(json::getString(element, "createdAt")),
  });
}

}  // namespace

const ModelSchema& UserModerationEventsResponse::schema() {
  static const ModelSchema schema =
      ModelSchema::customType("UserModerationEventsResponse",
                              {
                                  ModelField::required({"items"}, ModelFieldType::awsJson()),
                                  ModelField::optional({"nextToken"}, ModelFieldType::string()),
                              });
  return schema;
}

UserModerationEventsResponse::UserModerationEventsResponse(std::vector<ModerationEvent> items)
    : items_(std::move(items)) {}

UserModerationEventsResponse UserModerationEventsResponse::fromJson(const Json& json) {
  if (!json.is_object()) {
    throw json::TypeError(std::string("UserModerationEventsResponse: expected an object, got ") +
                          json.type_name());
  }
  std::vector<ModerationEvent> events;
  auto items = json.find("items");
  if (items != json.end() && !items->is_null()) {
    // AWSJSON may arrive as JSON text; decoded first, it must then be a list.
    Json list = json::decodeJsonText(*items);
    if (!list.is_array()) {
      throw json::TypeError(std::string("items: expected a list, got ") + list.type_name());
    }
    for (const Json& element : list) {
      events.push_back(readEvent(element));
    }
  }
  (void)json::optString(json, "nextToken");
  return UserModerationEventsResponse(std::move(events));
}

}  // namespace ov
