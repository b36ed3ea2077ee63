#pragma once

#include <string>
#include <string_view>

namespace ov::ui {

// Keys that order table cells by plain byte comparison, so a large table sorts without calling
// back into collation or parsing for every comparison.

// Texts in the order of the current locale, ignoring letter case.
std::string textSortKey(std::string_view text);
// Numbers in numeric order (negative before positive; NaN last).
std::string numberSortKey(double value);

}  // namespace ov::ui
