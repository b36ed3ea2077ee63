#pragma once

#include <cstddef>
#include <string_view>

namespace ov::text {

// Lengths and offsets of a UTF-8 text counted in UTF-16 code units, the unit in which the
// service's texts are measured ("😀" is two units, four bytes). A malformed UTF-8 sequence counts
// as one unit, as it does when decoded with a replacement character.

std::size_t utf16Length(std::string_view utf8);

// The UTF-16 offset of the character at `byteOffset`; an offset inside a character counts from
// that character's start. Past the end throws std::out_of_range.
std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset);

// The byte offset of the character at `utf16Offset`; an offset inside a surrogate pair gives the
// start of its character, so a text is never cut inside a character. Past the end throws
// std::out_of_range.
std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset);

// Orders two texts by their UTF-16 code units (every character at or above U+10000 sorts before
// U+E000 to U+FFFF); negative, zero or positive like strcmp.
int compareUtf16(std::string_view a, std::string_view b);

}  // namespace ov::text
