#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_text.h"

namespace ov {

// A field holding a list of text: nullopt when missing or null; json::TypeError when it is not a
// list or an element is not text.
std::optional<std::vector<std::string>> optTextList(const json::Json& object, std::string_view key);

}  // namespace ov
