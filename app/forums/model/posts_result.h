#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/models/forum_post.h"

namespace ov {

// One page of posts in display order, with the back end's continuation token (none when there is
// no further page, and after a failure).
struct PostsResult {
  std::vector<ForumPost> items;
  std::optional<std::string> nextToken;
};

}  // namespace ov
