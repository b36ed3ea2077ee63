#pragma once

#include <string_view>

namespace ov {

// The chat policy, shown whole; the asterisks are part of the text.
extern const std::string_view kChatPolicyText;

}  // namespace ov
