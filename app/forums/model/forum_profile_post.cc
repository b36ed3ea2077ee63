/*
 * Builds one entry of a profile's recent posts from a JSON object.
 */
#include "app/forums/model/forum_profile_post.h"

#include "app/forums/model/optional_instant.h"
#include "platform/json/json_getters.h"

namespace ov {

ForumProfilePost ForumProfilePost::fromJson(const json::Json& json) {
  ForumProfilePost post;
  // The only field without a fallback: a post lacking it is refused, while the others become
  // empty, 0 or none.
  post.id = json::getString(json, "id");
  post.title = json::optString(json, "title").value_or("");
  post.categoryId = json::optString(json, "categoryId");
  post.createdAt = optionalInstant(json, "createdAt");
  post.commentCount = json::optInt(json, "commentCount").value_or(0);
  post.score = json::optInt(json, "score").value_or(0);
  return post;
}

}  // namespace ov
