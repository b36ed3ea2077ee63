#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// Whether a post or a comment was voted on.
enum class ForumVoteTargetType { POST, COMMENT };

template <>
struct EnumTraits<ForumVoteTargetType> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ForumVoteTargetType", {"POST", "COMMENT"}};
    return schema;
  }
};

}  // namespace ov
