#pragma once

#include "cloud/model/model_enum.h"

namespace ov {

// Direction of a forum vote.
enum class ForumVoteVoteType { UPVOTE, DOWNVOTE };

template <>
struct EnumTraits<ForumVoteVoteType> {
  static const EnumSchema& schema() {
    static const EnumSchema schema{"ForumVoteVoteType", {"UPVOTE", "DOWNVOTE"}};
    return schema;
  }
};

}  // namespace ov
