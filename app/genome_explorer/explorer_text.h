#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov::explorer_text {

// Without leading and trailing white space (ASCII blanks, tabs, line breaks).
std::string_view trim(std::string_view text);
std::string upper(std::string_view text);
std::string lower(std::string_view text);
// Pieces between any of `separators`; empty pieces are kept.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

}  // namespace ov::explorer_text
