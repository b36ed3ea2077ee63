#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov {

// The short HTML preview of a reference page that the supplement card shows: the first two
// articles, else a heading with its paragraph (and a list after it), else a paragraph; scripts
// and styles removed. None when the page has nothing of that shape.
std::optional<std::string> extractSupplementSummary(std::string_view html);

}  // namespace ov
