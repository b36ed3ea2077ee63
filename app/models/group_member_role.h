#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// A member's role; the founder owns the group.
enum class GroupMemberRole { member, admin, founder };

template <>
struct EnumTraits<GroupMemberRole> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"GroupMemberRole", {"member", "admin", "founder"}};
    return schema;
  }
};

}  // namespace ov
