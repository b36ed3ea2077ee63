#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_text.h"

namespace ov {

// The GraphQL type under which the forum action declares `variable`; none outside the fixed set.
std::optional<std::string_view> forumActionVariableType(std::string_view variable);

// The mutation ForumAction calling the field `action` with each variable of `variables`, in their
// order, declared with its type and passed under its own name; it selects success, id and
// alreadyReported. Only values travel as variables: a variable outside the fixed set or an action
// that is not a plain name throws std::invalid_argument.
std::string forumActionDocument(std::string_view action, const json::Json& variables);

}  // namespace ov
