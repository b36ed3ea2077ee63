#pragma once

#include <vector>

#include "app/models/moderation_event.h"
#include "platform/json/json_text.h"

namespace ov {

// One page of the signed-in user's own moderation events (answer of getUserModerationEvents).
// Only the first page is read, so the continuation token is checked and not kept.
class UserModerationEventsResponse {
 public:
  static const ModelSchema& schema();

  // Unlike the generated reader, unknown names fall back to a value: event type user_flag,
  // category other, severity low, review status pending. The first bad element fails it all.
  static UserModerationEventsResponse fromJson(const json::Json& json);

  const std::vector<ModerationEvent>& items() const { return items_; }

 private:
  explicit UserModerationEventsResponse(std::vector<ModerationEvent> items);

  std::vector<ModerationEvent> items_;
};

}  // namespace ov
