#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ov {

// Lower-case category name to summary text, in a fixed order.
extern const std::vector<std::pair<std::string, std::string>> kHistamineCategoryFallback;
extern const std::vector<std::pair<std::string, std::string>> kSkincareCategoryFallback;

}  // namespace ov
