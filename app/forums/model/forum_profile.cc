/*
 * Builds a forum author's profile from JSON, giving absent texts, counts and times a neutral value
 * so that a sparse answer still yields a profile.
 */
#include "app/forums/model/forum_profile.h"

#include "app/forums/model/optional_instant.h"
#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

ForumProfile ForumProfile::fromJson(const json::Json& json) {
  ForumProfile profile;
  profile.displayName = json::optString(json, "displayName").value_or("");
  profile.joinedAt = optionalInstant(json, "joinedAt");
  profile.lastActiveAt = optionalInstant(json, "lastActiveAt");
  profile.postCount = json::optInt(json, "postCount").value_or(0);
  profile.commentCount = json::optInt(json, "commentCount").value_or(0);
  profile.upvotesReceived = json::optInt(json, "upvotesReceived").value_or(0);
  auto recent = json.find("recentPosts");
  // Absent and null both leave the list empty. Entries keep their order: an object, the number 5
  // and another object give two posts, but an object without an `id` fails the whole profile.
  if (recent != json.end() && !recent->is_null()) {
    if (!recent->is_array())
      throw json::TypeError("recentPosts: expected a list, got " +
                            std::string(recent->type_name()));
    for (const json::Json& item : *recent)
      if (item.is_object())
        profile.recentPosts.push_back(ForumProfilePost::fromJson(item));
  }
  return profile;
}

}  // namespace ov
