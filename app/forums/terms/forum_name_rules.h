#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov {

// The text trimmed, with every run of white space inside replaced by one blank.
std::string collapseWhiteSpace(std::string_view text);

// Why a forum name cannot be used, or none when it can: 3 to 30 UTF-16 units, an ASCII letter
// first, then letters, digits, blanks, dots, dashes and underscores; the user's own e-mail
// prefix (lower case) is always accepted, whatever its length and characters.
std::optional<std::string> validateForumName(std::string_view name,
                                             const std::optional<std::string>& emailPrefix);

}  // namespace ov
