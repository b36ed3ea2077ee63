#pragma once

#include <string_view>
#include <vector>

namespace ov::explorer_text {

// Pieces between any of `separators`; empty pieces are kept.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

}  // namespace ov::explorer_text
