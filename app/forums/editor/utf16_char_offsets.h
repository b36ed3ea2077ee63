#pragma once

#include <cstddef>
#include <string_view>

namespace ov {

// A GtkTextBuffer counts positions in characters (code points); the editor's rules count UTF-16
// code units. These convert between the two for a UTF-8 text; an offset past the end gives the
// end, and a UTF-16 offset inside a surrogate pair gives the character's start.
std::size_t charOffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset);
std::size_t utf16OffsetOfChar(std::string_view utf8, std::size_t charOffset);

}  // namespace ov
