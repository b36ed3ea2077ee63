#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// Weight of the offence of a moderation event.
enum class ModerationEventSeverity { low, medium, high, critical };

template <>
struct EnumTraits<ModerationEventSeverity> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ModerationEventSeverity",
                                   {"low", "medium", "high", "critical"}};
    return schema;
  }
};

}  // namespace ov
