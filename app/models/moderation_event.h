#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/moderation_event_category.h"
#include "app/models/moderation_event_event_type.h"
#include "app/models/moderation_event_review_status.h"
#include "app/models/moderation_event_severity.h"
#include "cloud/model/model_of.h"

namespace ov {

class ModerationEventModelIdentifier : public ModelIdentifier {
 public:
  explicit ModerationEventModelIdentifier(std::string id);
};

// One report or review of one chat message, with the administrators' decision.
class ModerationEvent : public ModelOf<ModerationEvent> {
 public:
  static constexpr QueryField MESSAGEID{"messageId"};
  static constexpr QueryField GROUPID{"groupId"};
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField REPORTEDBY{"reportedBy"};
  static constexpr QueryField EVENTTYPE{"eventType"};
  static constexpr QueryField CATEGORY{"category"};
  static constexpr QueryField SEVERITY{"severity"};
  static constexpr QueryField AIRESPONSE{"aiResponse"};
  static constexpr QueryField DECRYPTEDCONTENT{"decryptedContent"};
  static constexpr QueryField REVIEWSTATUS{"reviewStatus"};
  static constexpr QueryField REVIEWEDBY{"reviewedBy"};
  static constexpr QueryField REVIEWNOTES{"reviewNotes"};
  static constexpr QueryField ACTIONTAKEN{"actionTaken"};
  static constexpr QueryField CREATEDAT{"createdAt"};

  // Values of a record the application creates; an omitted id becomes a new UUID.
  struct Fields {
    std::optional<std::string> id;
    std::optional<std::string> messageId;
    std::optional<std::string> groupId;
    std::optional<std::string> userId;
    std::optional<std::string> reportedBy;
    std::optional<ModerationEventEventType> eventType;
    std::optional<ModerationEventCategory> category;
    std::optional<ModerationEventSeverity> severity;
    std::optional<std::string> aiResponse;
    std::optional<std::string> decryptedContent;
    std::optional<ModerationEventReviewStatus> reviewStatus;
    std::optional<std::string> reviewedBy;
    std::optional<std::string> reviewNotes;
    std::optional<std::string> actionTaken;
    std::optional<AwsDateTime> createdAt;
  };

  explicit ModerationEvent(const Fields& fields);

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> messageId;
    std::optional<std::string> groupId;
    std::optional<std::string> userId;
    std::optional<std::string> reportedBy;
    std::optional<ModerationEventEventType> eventType;
    std::optional<ModerationEventCategory> category;
    std::optional<ModerationEventSeverity> severity;
    std::optional<std::string> aiResponse;
    std::optional<std::string> decryptedContent;
    std::optional<ModerationEventReviewStatus> reviewStatus;
    std::optional<std::string> reviewedBy;
    std::optional<std::string> reviewNotes;
    std::optional<std::string> actionTaken;
    std::optional<AwsDateTime> createdAt;
  };

  static const ModelSchema& schema();

  ModerationEventModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  ModerationEvent copyWith(const Changes& changes) const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& messageId() const { return requiredText(MESSAGEID); }
  const std::string& groupId() const { return requiredText(GROUPID); }
  const std::string& userId() const { return requiredText(USERID); }
  const std::string& reportedBy() const { return requiredText(REPORTEDBY); }
  std::optional<ModerationEventEventType> eventType() const {
    return optionalEnum<ModerationEventEventType>(EVENTTYPE);
  }
  std::optional<ModerationEventCategory> category() const {
    return optionalEnum<ModerationEventCategory>(CATEGORY);
  }
  std::optional<ModerationEventSeverity> severity() const {
    return optionalEnum<ModerationEventSeverity>(SEVERITY);
  }
  std::optional<std::string> aiResponse() const { return optionalText(AIRESPONSE); }
  std::optional<std::string> decryptedContent() const { return optionalText(DECRYPTEDCONTENT); }
  std::optional<ModerationEventReviewStatus> reviewStatus() const {
    return optionalEnum<ModerationEventReviewStatus>(REVIEWSTATUS);
  }
  std::optional<std::string> reviewedBy() const { return optionalText(REVIEWEDBY); }
  std::optional<std::string> reviewNotes() const { return optionalText(REVIEWNOTES); }
  std::optional<std::string> actionTaken() const { return optionalText(ACTIONTAKEN); }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ModerationEvent>;
  using ModelOf::ModelOf;
};

}  // namespace ov
