/*
 * Builds comments, posts and categories for tests by filling a JSON object with defaults and
 * passing it to the model's own fromJson(), so test records go through the same parsing as any
 * other JSON. The caller's extra fields are copied in last and therefore win over the defaults and
 * the other arguments.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/models/forum_category.h"
#include "app/models/forum_comment.h"
#include "app/models/forum_post.h"
#include "platform/json/json.h"

namespace ov::testing {

// Forum records for tests, from the fields that matter to the test.
inline ForumComment comment(const std::string& id, std::optional<std::string> parent = {},
                            int depth = 0, json::Json extra = json::Json::object()) {
  // Text and author are derived from the id, so comments with different ids can be told apart on
  // screen.
  json::Json j = {{"id", id},
                  {"postId", "p1"},
                  {"content", "Text of " + id},
                  {"authorId", "author-" + id},
                  {"depth", depth},
                  {"createdAt", "2026-11-01T10:00:00.000Z"}};
  // Without a parent the key is left out altogether instead of being set to null.
  if (parent)
    j["parentCommentId"] = *parent;
  // An extra of {"depth", 3} replaces the depth argument, and a key not listed above is added.
  for (auto& [key, value] : extra.items())
    j[key] = value;
  return ForumComment::fromJson(j);
}

// Posts share one author, category and creation time unless extra changes them, so a test about
// order or ownership has to set its own.
inline ForumPost post(const std::string& id, std::vector<std::string> tags = {},
                      json::Json extra = json::Json::object()) {
  json::Json j = {{"id", id},
                  {"categoryId", "c1"},
                  {"title", "Title of " + id},
                  {"content", "Body of " + id},
                  {"authorId", "writer@example.com"},
                  {"createdAt", "2026-11-01T10:00:00.000Z"}};
  if (!tags.empty())
    j["tags"] = tags;
  for (auto& [key, value] : extra.items())
    j[key] = value;
  return ForumPost::fromJson(j);
}

// Each category gets sortOrder 1 by default; pass different values when the order matters.
inline ForumCategory category(const std::string& id, const std::string& slug,
                              json::Json extra = json::Json::object()) {
  json::Json j = {{"id", id},
                  {"name", "Category " + id},
                  {"slug", slug},
                  {"sortOrder", 1},
                  {"createdBy", "admin"}};
  for (auto& [key, value] : extra.items())
    j[key] = value;
  return ForumCategory::fromJson(j);
}

}  // namespace ov::testing
