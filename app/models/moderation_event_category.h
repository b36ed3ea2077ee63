#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// Kind of offence of a moderation event.
enum class ModerationEventCategory { self_harm, violence, abuse, spam, misinformation, other };

template <>
struct EnumTraits<ModerationEventCategory> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{
        "ModerationEventCategory",
        {"self_harm", "violence", "abuse", "spam", "misinformation", "other"}};
    return schema;
  }
};

}  // namespace ov
