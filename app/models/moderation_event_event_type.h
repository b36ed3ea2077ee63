#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// How a moderation event arose.
enum class ModerationEventEventType { ai_flag, user_flag, admin_review };

template <>
struct EnumTraits<ModerationEventEventType> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ModerationEventEventType",
                                   {"ai_flag", "user_flag", "admin_review"}};
    return schema;
  }
};

}  // namespace ov
