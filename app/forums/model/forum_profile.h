#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/model/forum_profile_post.h"
#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// The public forum profile of the author of a post or comment.
struct ForumProfile {
  std::string displayName;
  std::optional<text::Instant> joinedAt;  // none when absent or unreadable
  std::optional<text::Instant> lastActiveAt;
  std::int64_t postCount = 0;
  std::int64_t commentCount = 0;
  std::int64_t upvotesReceived = 0;
  std::vector<ForumProfilePost> recentPosts;  // elements that are not objects are skipped

  // Throws json::TypeError for a value of another JSON type than the field's.
  static ForumProfile fromJson(const json::Json& json);
};

}  // namespace ov
