#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/moderation_event_category.h"
#include "app/models/moderation_event_review_status.h"
#include "app/models/moderation_event_severity.h"

namespace ov {

// The moderation dashboard's texts for the values of moderation events.

struct ModerationAction {
  const char* value;        // the actionTaken code
  const char* displayName;  // "Mute (1h)"
  const char* dialogLabel;  // in the action dialog; empty when not offered there
  const char* filterLabel;  // in the filter dialog
};

// In the order the dialogs offer them.
const std::vector<ModerationAction>& moderationActions();

std::string categoryLabel(std::optional<ModerationEventCategory> category);
std::string severityLabel(std::optional<ModerationEventSeverity> severity);
std::string reviewStatusLabel(std::optional<ModerationEventReviewStatus> status);

// A revoked action ("revoked_ban") without its prefix; others unchanged.
std::string originalAction(std::string_view action);
// The display name of an action, of a revoked one that of the action it revoked.
std::string actionDisplayName(std::string_view action);
bool isEnforcementAction(std::string_view action);

// "abcdefghij...@example.com" for a local part longer than 10 characters; others unchanged.
std::string formatUserId(std::string_view userId);
// "3h ago (Mar 7, 2025 at 9:05 PM)", in local time.
std::string formatDateTime(std::chrono::system_clock::time_point time,
                           std::chrono::system_clock::time_point now);

}  // namespace ov
