#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// Kind of chat group.
enum class ChatGroupType { public_, topical, private_, panel_community };

template <>
struct EnumTraits<ChatGroupType> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ChatGroupType",
                                   {"public", "topical", "private", "panel_community"}};
    return schema;
  }
};

}  // namespace ov
