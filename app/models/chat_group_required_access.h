#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// The report panel a user needs to see a panel community. The order matters: the group chat maps
// each value by position to the access flags of AccountDetails.
enum class ChatGroupRequiredAccess {
  nutrition,
  carrier,
  celiac,
  depression,
  fitness,
  dentistry,
  lactation,
  critical_basic,
  critical_wgs,
  detox_pgx,
  histamine,
  skincare,
  pinnacor
};

template <>
struct EnumTraits<ChatGroupRequiredAccess> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{
        "ChatGroupRequiredAccess",
        {"nutrition", "carrier", "celiac", "depression", "fitness", "dentistry", "lactation",
         "critical_basic", "critical_wgs", "detox_pgx", "histamine", "skincare", "pinnacor"}};
    return schema;
  }
};

}  // namespace ov
