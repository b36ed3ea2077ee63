#pragma once

#include <string_view>

namespace ov::text {

// Whether the code point has Unicode's White_Space property: the ASCII blanks and line ends, next
// line (U+0085), no-break space (U+00A0), the typographic spaces U+2000–U+200A, the line and
// paragraph separators, the narrow no-break space and the ideographic space (U+3000), among others.
bool isWhiteSpace(char32_t c);

// The UTF-8 text without white space at either end. Malformed UTF-8 is kept as it is.
std::string_view trim(std::string_view text);

}  // namespace ov::text
