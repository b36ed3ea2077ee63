#pragma once

#include <string_view>

namespace ov {

// What a forum action, report or profile look-up is about.
enum class ForumTargetType { post, comment };

// "POST" or "COMMENT", as the back end spells the kind.
constexpr std::string_view forumTargetTypeName(ForumTargetType type) {
  return type == ForumTargetType::post ? "POST" : "COMMENT";
}

}  // namespace ov
