#pragma once

#include <string_view>

namespace ov::text {

// The text without the blanks (spaces, tabs, line and page breaks) at either end.
std::string_view trim(std::string_view text);

}  // namespace ov::text
