#include "app/models/moderation_event.h"

namespace ov {

ModerationEventModelIdentifier::ModerationEventModelIdentifier(std::string id)
    : ModelIdentifier("ModerationEventModelIdentifier", {{"id", std::move(id)}}) {}

ModerationEvent::ModerationEvent(const Fields& fields)
    : ModelOf(valuesOf(schema(), {
                                     {kId, toModelValue(fields.id)},
                                     {MESSAGEID, toModelValue(fields.messageId)},
                                     {GROUPID, toModelValue(fields.groupId)},
                                     {USERID, toModelValue(fields.userId)},
                                     {REPORTEDBY, toModelValue(fields.reportedBy)},
                                     {EVENTTYPE, toModelValue(fields.eventType)},
                                     {CATEGORY, toModelValue(fields.category)},
                                     {SEVERITY, toModelValue(fields.severity)},
                                     {AIRESPONSE, toModelValue(fields.aiResponse)},
                                     {DECRYPTEDCONTENT, toModelValue(fields.decryptedContent)},
                                     {REVIEWSTATUS, toModelValue(fields.reviewStatus)},
                                     {REVIEWEDBY, toModelValue(fields.reviewedBy)},
                                     {REVIEWNOTES, toModelValue(fields.reviewNotes)},
                                     {ACTIONTAKEN, toModelValue(fields.actionTaken)},
                                     {CREATEDAT, toModelValue(fields.createdAt)},
                                 })) {}

const ModelSchema& ModerationEvent::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ModerationEvent", "ModerationEvents",
      {AuthRule::privateAccess({create}), AuthRule::adminGroup({create, read, update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("moderationEventsByMessageId", {"messageId"},
                             "listModerationEventByMessageId"),
       ModelIndex::secondary("moderationEventsByGroupIdAndCreatedAt", {"groupId", "createdAt"},
                             "listModerationEventByGroupIdAndCreatedAt"),
       ModelIndex::secondary("moderationEventsByUserIdAndCreatedAt", {"userId", "createdAt"},
                             "listModerationEventByUserIdAndCreatedAt"),
       ModelIndex::secondary("moderationEventsByReportedByAndCreatedAt",
                             {"reportedBy", "createdAt"},
                             "listModerationEventByReportedByAndCreatedAt"),
       ModelIndex::secondary("moderationEventsByReviewStatus", {"reviewStatus"},
                             "listModerationEventByReviewStatus")},
      {
          ModelField::id(),
          ModelField::required(MESSAGEID, ModelFieldType::id()),
          ModelField::required(GROUPID, ModelFieldType::id()),
          ModelField::required(USERID, ModelFieldType::string()),
          ModelField::required(REPORTEDBY, ModelFieldType::string()),
          ModelField::optional(
              EVENTTYPE, ModelFieldType::enumOf(EnumTraits<ModerationEventEventType>::schema())),
          ModelField::optional(
              CATEGORY, ModelFieldType::enumOf(EnumTraits<ModerationEventCategory>::schema())),
          ModelField::optional(
              SEVERITY, ModelFieldType::enumOf(EnumTraits<ModerationEventSeverity>::schema())),
          ModelField::optional(AIRESPONSE, ModelFieldType::string()),
          ModelField::optional(DECRYPTEDCONTENT, ModelFieldType::string()),
          ModelField::optional(
              REVIEWSTATUS,
              ModelFieldType::enumOf(EnumTraits<ModerationEventReviewStatus>::schema())),
          ModelField::optional(REVIEWEDBY, ModelFieldType::string()),
          ModelField::optional(REVIEWNOTES, ModelFieldType::string()),
          ModelField::optional(ACTIONTAKEN, ModelFieldType::string()),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

ModerationEventModelIdentifier ModerationEvent::modelIdentifier() const {
  return ModerationEventModelIdentifier(id());
}

ModerationEvent ModerationEvent::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, MESSAGEID, changes.messageId);
  replaceIfGiven(replacements, GROUPID, changes.groupId);
  replaceIfGiven(replacements, USERID, changes.userId);
  replaceIfGiven(replacements, REPORTEDBY, changes.reportedBy);
  replaceIfGiven(replacements, EVENTTYPE, changes.eventType);
  replaceIfGiven(replacements, CATEGORY, changes.category);
  replaceIfGiven(replacements, SEVERITY, changes.severity);
  replaceIfGiven(replacements, AIRESPONSE, changes.aiResponse);
  replaceIfGiven(replacements, DECRYPTEDCONTENT, changes.decryptedContent);
  replaceIfGiven(replacements, REVIEWSTATUS, changes.reviewStatus);
  replaceIfGiven(replacements, REVIEWEDBY, changes.reviewedBy);
  replaceIfGiven(replacements, REVIEWNOTES, changes.reviewNotes);
  replaceIfGiven(replacements, ACTIONTAKEN, changes.actionTaken);
  replaceIfGiven(replacements, CREATEDAT, changes.createdAt);
  return ModerationEvent(copiedValues(std::move(replacements)));
}

}  // namespace ov
