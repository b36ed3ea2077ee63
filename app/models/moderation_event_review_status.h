#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// State of the review of a moderation event.
enum class ModerationEventReviewStatus { pending, reviewed, dismissed, action_taken };

template <>
struct EnumTraits<ModerationEventReviewStatus> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ModerationEventReviewStatus",
                                   {"pending", "reviewed", "dismissed", "action_taken"}};
    return schema;
  }
};

}  // namespace ov
