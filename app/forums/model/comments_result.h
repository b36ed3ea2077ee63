#pragma once

#include <vector>

#include "app/models/forum_comment.h"

namespace ov {

// The comments of one post in the back end's order; there is no continuation.
struct CommentsResult {
  std::vector<ForumComment> items;
};

}  // namespace ov
